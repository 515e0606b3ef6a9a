/*
 * Turns one object's shape into walkable geometry for the navigation mesh. The sources are tried
 * in a fixed order and the first one present settles the result, so a faulty mesh is reported even
 * if nothing else is left to try.
 */
#include "engine/motion/NavigationSurface.h"

#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace eng {
namespace {

// Trigger volumes are not ground: only solid colliders give the walkable shape.
template <class C>
const C* solid(const SceneObject& o) {
  for (C* c : o.getComponents<C>())
    if (!c->isTrigger) return c;
  return nullptr;
}

}  // namespace

void NavigationSurface::describe(Type<NavigationSurface>& t) {
  t.field("center", &NavigationSurface::center);
  t.field("size", &NavigationSurface::size);
}

std::string NavigationSurface::collect(NavGeometry& out) const {
  const glm::mat4& toWorld = transform().localToWorld();
  // One non-zero component is enough to choose this box, so (4, 0, 4) already overrides the
  // colliders.
  if (size != glm::vec3(0.0f)) {
    out.addBox(toWorld, center, size);
    return {};
  }
  if (const BoxCollider* box = solid<BoxCollider>(object())) {
    out.addBox(toWorld, box->center, box->size);
    return {};
  }
  if (const MeshCollider* mesh = solid<MeshCollider>(object())) {
    std::vector<glm::vec3> verts;
    std::vector<int> tris;
    if (std::string problem = mesh->mesh(verts, tris); !problem.empty()) return "MeshCollider." + problem;
    // Whole triples only: 7 indices give two triangles and the last index is ignored.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      auto at = [&](size_t k) {
        // The collider's center is an offset in object space, so it is added before the transform.
        return glm::vec3(toWorld * glm::vec4(verts[static_cast<size_t>(tris[i + k])] + mesh->center, 1.0f));
      };
      out.addUpwardTriangle(at(0), at(1), at(2));
    }
    return {};
  }
  return "no size and no solid BoxCollider or MeshCollider to take the walkable shape from";
}

}  // namespace eng
