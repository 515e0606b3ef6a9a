#pragma once
// BoxCollider: a box of `size` around `center`, in the object's local space (scaled with the object).
#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace eng {

template <class T>
class Type;

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f, 1.0f, 1.0f};

  ColliderShape shape() const override { return ColliderShape::Box; }
  static void describe(Type<BoxCollider>& t);
};

}  // namespace eng
