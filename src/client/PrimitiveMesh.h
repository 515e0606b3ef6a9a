#pragma once
// PrimitiveMesh: the triangles of the renderer's unit shapes (MeshRenderer.h gives their sizes), one
// normal per face for the flat-shaded look. Triangles wind counter-clockwise around their normal.
#include <vector>

#include <glm/glm.hpp>

#include "engine/media/MeshRenderer.h"

namespace client {

struct PrimitiveVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

class PrimitiveMesh {
 public:
  // A triangle list (three vertices per triangle).
  static std::vector<PrimitiveVertex> build(eng::MeshShape shape);
  // The radius of a sphere around the origin that holds the unit shape.
  static float boundingRadius(eng::MeshShape shape);
};

}  // namespace client
