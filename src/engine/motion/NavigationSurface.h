#pragma once
// NavigationSurface: marks its object as ground that navigation agents may drive on. The walkable shape
// is, in order of preference: its own box (`size` non-zero, `center` and `size` in the object's space),
// else the object's solid BoxCollider, else its solid MeshCollider. Of a box, the upward faces are
// walkable; of a mesh, every triangle that is not too steep, from whichever side it faces. The navigation
// mesh is built from all enabled surfaces of active objects when a scene goes live.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class Type;
struct NavGeometry;

class NavigationSurface : public Component {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{0.0f};  // zero: take the shape from the object's collider

  static void describe(Type<NavigationSurface>& t);

  // Appends the walkable triangles in world space. Returns an empty string, or what is wrong with the
  // shape (no shape at all, a faulty mesh); nothing is appended then.
  std::string collect(NavGeometry& out) const;
};

}  // namespace eng
