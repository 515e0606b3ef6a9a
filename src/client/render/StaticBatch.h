#pragma once
// StaticBatch: the city's renderers that never move, merged when a scene loads into one mesh per chunk
// of ground (a square of `chunkSize` metres) and level-of-detail distance, so that a frame draws a few
// hundred meshes instead of thousands of objects. Within a chunk the triangles are sorted into ranges by
// kind (plain, facade, water, see-through) and by level of detail (always, near only, far only); each
// range starts with the triangles that cast shadows. Colours are baked in. Plain data: no GL.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/media/ModelData.h"

namespace client {

enum class SurfaceKind : uint8_t { Lit = 0, Facade, Water, Blended, Count };
enum class Detail : uint8_t { Always = 0, Near, Far, Count };

struct StaticItem {
  const eng::ModelPart* part = nullptr;
  glm::mat4 world{1.0f};
  eng::Color colorA, colorB;  // what "Paint" and "PaintB" take
  float glow = 0.0f;          // the whole item glows (an emissive material)
  bool water = false;
  uint8_t facade = 0;  // a facade style for the whole item (its material's), else the part's own
  bool castShadows = true;
  Detail detail = Detail::Always;
  float lodDistance = 0.0f;  // for Near and Far items
};

struct StaticChunk {
  struct Range {
    SurfaceKind kind;
    Detail detail;
    uint32_t first = 0, count = 0;  // indices
    uint32_t casters = 0;           // the first `casters` of them cast shadows
  };
  glm::ivec2 cell{0};
  glm::vec3 lo{0.0f}, hi{0.0f};  // bounds of everything in it
  float lodDistance = 0.0f;      // where near detail gives way to far (0: no detail ranges)
  std::vector<eng::ModelPart::Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Range> ranges;  // by kind, then detail
};

class StaticBatch {
 public:
  explicit StaticBatch(float chunkSize = 32.0f) : chunkSize_(chunkSize) {}
  void add(const StaticItem& item);
  // The chunks, in order of their cells (row by row), a cell's by level-of-detail distance (those
  // without detail levels first); the items are forgotten.
  std::vector<StaticChunk> build();

 private:
  struct Tri {
    uint64_t key;  // chunk, kind, detail, caster
    uint32_t a, b, c;
  };
  float chunkSize_;
  std::vector<StaticItem> items_;
};

}  // namespace client
