/*
 * Registers the mesh collider's fields and turns them into one vertex and index list for the
 * physics world, expanding the plane shortcut and answering bad index data with a message instead
 * of a mesh.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Describe.h"
#include "engine/core/Str.h"

namespace eng {

void MeshCollider::describe(Type<MeshCollider>& t) {
  t.field("center", &MeshCollider::center);
  t.field("vertices", &MeshCollider::vertices);
  t.field("triangles", &MeshCollider::triangles);
  t.field("plane", &MeshCollider::plane);
  t.field("isTrigger", &MeshCollider::isTrigger);
  t.field("pairsWith", &MeshCollider::pairsWith);
}

std::string MeshCollider::mesh(std::vector<glm::vec3>& outVertices, std::vector<int>& outTriangles) const {
  outVertices.clear();
  outTriangles.clear();
  if (vertices.empty() && triangles.empty()) {
    // The test is negated so that a NaN size is refused together with zero and negative ones.
    if (!(plane.x > 0.0f && plane.y > 0.0f)) return "no vertices and no plane size";
    // A plane of 10 by 4 gives x = 5 and z = 2, so its corners run from (-5, 0, -2) to (5, 0, 2).
    float x = plane.x * 0.5f, z = plane.y * 0.5f;
    // Counter-clockwise seen from +y, so the face looks up.
    outVertices = {{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}};
    outTriangles = {0, 1, 2, 0, 2, 3};
    return {};
  }
  if (triangles.empty()) return "triangles: none given";
  if (triangles.size() % 3 != 0)
    return str("triangles: ", triangles.size(), " indices do not make whole triangles (3 per triangle)");
  for (size_t i = 0; i < triangles.size(); ++i)
    if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size())
      return str("triangles[", i, "]: index ", triangles[i], " is not a vertex (there are ", vertices.size(),
                 ")");
  outVertices = vertices;
  outTriangles = triangles;
  return {};
}

}  // namespace eng
