#pragma once
// MeshCollider: a static triangle mesh (ground, roads). `vertices` are points in the object's local space
// (offset by `center`, scaled with the object), `triangles` holds three vertex indices per triangle.
// Instead of a mesh, `plane` may give the size of a flat rectangle in the object's local x-z plane,
// centred on `center`. A solid mesh collider below a rigid body is not supported: it is reported and
// takes no part; a mesh trigger may belong to a body.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace eng {

template <class T>
class Type;

class MeshCollider : public Collider {
 public:
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
  glm::vec2 plane{0.0f, 0.0f};

  ColliderShape shape() const override { return ColliderShape::Mesh; }
  static void describe(Type<MeshCollider>& t);

  // The mesh in the object's local space (without `center`), the plane shortcut expanded. Returns an
  // empty string, or what is wrong (no triangles, an index out of range, a count not a multiple of 3).
  std::string mesh(std::vector<glm::vec3>& outVertices, std::vector<int>& outTriangles) const;
};

}  // namespace eng
