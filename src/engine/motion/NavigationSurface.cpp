#include "engine/motion/NavigationSurface.h"

#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/NavMesh.h"

namespace eng {
namespace {

// Colliders belong to the physics module; navigation reads their shape through the type registry so
// that neither module needs the other to build.
const Component* componentNamed(const SceneObject& o, std::string_view typeName) {
  for (auto& c : o.components())
    if (c->typeName() == typeName) return c.get();
  return nullptr;
}

bool readField(const Component& c, const char* name, json& out) {
  const FieldInfo* f = c.type().field(name);
  if (!f || !f->write) return false;
  out = f->write(c);
  return true;
}

bool toVec3(const json& j, glm::vec3& v) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) return false;
    v[i] = j[static_cast<size_t>(i)].get<float>();
  }
  return true;
}

}  // namespace

void NavigationSurface::describe(Type<NavigationSurface>& t) {
  t.field("center", &NavigationSurface::center);
  t.field("size", &NavigationSurface::size);
}

std::string NavigationSurface::collect(NavGeometry& out) const {
  const glm::mat4& toWorld = transform().localToWorld();
  if (size != glm::vec3(0.0f)) {
    out.addBox(toWorld, center, size);
    return {};
  }
  if (const Component* box = componentNamed(object(), "BoxCollider")) {
    json c, s;
    glm::vec3 boxCenter(0.0f), boxSize(0.0f);
    if (!readField(*box, "center", c) || !readField(*box, "size", s) || !toVec3(c, boxCenter) ||
        !toVec3(s, boxSize))
      return "the BoxCollider's center and size cannot be read";
    out.addBox(toWorld, boxCenter, boxSize);
    return {};
  }
  if (const Component* mesh = componentNamed(object(), "MeshCollider")) {
    json vj, tj;
    if (!readField(*mesh, "vertices", vj) || !readField(*mesh, "triangles", tj) || !vj.is_array() ||
        !tj.is_array())
      return "the MeshCollider's vertices and triangles cannot be read";
    std::vector<glm::vec3> verts(vj.size());
    for (size_t i = 0; i < vj.size(); ++i)
      if (!toVec3(vj[i], verts[i])) return str("MeshCollider.vertices[", i, "] is not a point");
    // Indices come flat ([a, b, c, ...]) or grouped ([[a, b, c], ...]).
    std::vector<long long> idx;
    for (auto& e : tj) {
      if (e.is_array()) {
        for (auto& k : e) idx.push_back(k.is_number_integer() ? k.get<long long>() : -1);
      } else {
        idx.push_back(e.is_number_integer() ? e.get<long long>() : -1);
      }
    }
    if (idx.size() % 3 != 0) return "MeshCollider.triangles does not hold whole triangles";
    for (size_t i = 0; i < idx.size(); ++i)
      if (idx[i] < 0 || static_cast<size_t>(idx[i]) >= verts.size())
        return str("MeshCollider.triangles[", i, "] is not a vertex index below ", verts.size());
    for (size_t i = 0; i < idx.size(); i += 3) {
      auto at = [&](size_t k) {
        return glm::vec3(toWorld * glm::vec4(verts[static_cast<size_t>(idx[i + k])], 1.0f));
      };
      out.addUpwardTriangle(at(0), at(1), at(2));
    }
    return {};
  }
  return "no size and no BoxCollider or MeshCollider to take the walkable shape from";
}

}  // namespace eng
