#pragma once
// RoadImage: the road network painted once into a picture seen from above, for the minimap to turn and
// slide under the taxi instead of drawing every lane each frame. Each lane is a band of `laneHalfWidth`
// metres either side of its centre line, so the lanes of a street merge into one road; a pixel's alpha
// is how much of it a road covers. The picture's outermost pixels are always clear, so a view that
// reaches past the network shows nothing there (textures clamp to their edge).
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace route {
class RoadGraph;
}

namespace client {

class RoadImage {
 public:
  int width = 0, height = 0;
  // RGBA bytes in memory order, row 0 at the smallest z; the owner may drop them once uploaded.
  std::vector<uint32_t> pixels;

  // Paints `roads` at up to `pixelsPerMetre`, fewer where the network would need more than `maxSize`
  // pixels along a side. An empty network gives an empty picture.
  static RoadImage paint(const route::RoadGraph& roads, float pixelsPerMetre = 2.0f, int maxSize = 2048,
                         float laneHalfWidth = 2.6f);

  bool empty() const { return width <= 0 || height <= 0; }
  // Where a point of the ground lies in the picture, as texture coordinates (0..1 inside it).
  glm::vec2 uv(glm::vec3 p) const;

 private:
  glm::vec2 origin_{0.0f};  // world x and z of the picture's corner at pixel (0, 0)
  float pixelsPerMetre_ = 1.0f;
};

}  // namespace client
