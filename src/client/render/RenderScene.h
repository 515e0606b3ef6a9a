#pragma once
// RenderScene: the flat render scene of the loaded scene, built when it loads: the static chunks
// (merged, uploaded once), the renderers that move (drawn as instances of their parts, with their
// level-of-detail state), the blob-shadow casters and the cameras. gather() turns it into the frame's
// draw list without a GL call: culling against the view and the shadow box, level of detail with
// hysteresis, instances bucketed by part.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "client/render/DrawList.h"
#include "client/render/FrameView.h"
#include "client/render/Gl.h"
#include "client/render/StaticBatch.h"
#include "engine/core/Ref.h"

namespace eng {
class World;
class Camera;
class MeshRenderer;
class Material;
class SceneObject;
}  // namespace eng

namespace client {

class PartLibrary;

class RenderScene {
 public:
  struct ChunkMesh {
    gl::Buffer vertices, indices;
    gl::VertexArray vao;
    std::vector<StaticChunk::Range> ranges;
    glm::vec3 lo{0.0f}, hi{0.0f};
    float lodDistance = 0.0f;
    bool far = false;  // level-of-detail state, kept between frames
  };

  explicit RenderScene(PartLibrary& parts) : parts_(parts) {}

  // Builds everything for the world's current scene (needs the GL context for the chunks).
  void build(eng::World& world);
  // Whether the world's roots changed since build() (an object made or removed at the top).
  bool stale(const eng::World& world) const;
  bool built() const { return built_; }
  void forget() { built_ = false; }

  // What a frame draws besides its view.
  struct Options {
    const Frustum* light = nullptr;     // the shadow map's box (null without one)
    bool blobs = false;                 // round shadows under the movers
    float detailScale = 1.0f;           // scales level-of-detail distances
    float shadowDetailDistance = 0.0f;  // static chunks further cast with their far detail (0: never)
  };
  // Fills `out` for a frame seen through `view`.
  void gather(eng::World& world, const FrameView& view, const Options& options, DrawList& out);

  const std::vector<eng::Ref<eng::Camera>>& cameras() const { return cameras_; }
  const std::vector<ChunkMesh>& chunks() const { return chunks_; }
  size_t staticItems() const { return staticItems_; }

 private:
  struct Entry {
    eng::Ref<eng::MeshRenderer> renderer;
    int part = -1, lodPart = -1;
    InstanceKind kind = InstanceKind::Lit;
    bool far = false;
    const eng::Material* material = nullptr;  // the scene's copy; lives until the scene unloads
  };
  struct Caster {
    eng::Ref<eng::SceneObject> object;
    glm::vec2 centre;  // of the footprint, in the object's own x and z
    glm::vec2 size;    // full width (x) and length (z), in the object's units
    float bottom;      // local height of the ground under the object
  };

  void collectCaster(eng::SceneObject& o);
  void blobShadows(eng::World& world, const FrameView& view, DrawList& out);

  PartLibrary& parts_;
  bool built_ = false;
  std::vector<Entry> entries_;
  std::vector<Caster> casters_;
  std::vector<eng::Ref<eng::Camera>> cameras_;
  std::vector<ChunkMesh> chunks_;
  size_t staticItems_ = 0;
  size_t rootCount_ = 0;
  const void* lastRoot_ = nullptr;
  // Per frame, reused: instances by bucket key (part x kind), and the keys used.
  std::vector<std::vector<Instance>> viewBuckets_, shadowBuckets_;
  std::vector<int> viewUsed_, shadowUsed_;
  struct Ghost {
    int key;
    float opacity;
    Instance instance;
  };
  std::vector<Ghost> ghostInstances_;
  std::vector<std::pair<float, int>> chunkOrder_;  // chunks in view by distance
};

}  // namespace client
