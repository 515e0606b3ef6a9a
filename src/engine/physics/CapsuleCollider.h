#pragma once
// CapsuleCollider: a capsule around `center` along the object's local axis `direction` (0 = x, 1 = y,
// 2 = z). `height` is the whole length including both caps; a height below 2 x radius gives a sphere.
#include "engine/physics/Collider.h"

namespace eng {

template <class T>
class Type;

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  ColliderShape shape() const override { return ColliderShape::Capsule; }
  static void describe(Type<CapsuleCollider>& t);
};

}  // namespace eng
