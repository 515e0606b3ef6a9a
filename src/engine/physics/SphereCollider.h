#pragma once
// SphereCollider: a sphere of `radius` around `center` (scaled by the largest axis of the object's scale).
#include "engine/physics/Collider.h"

namespace eng {

template <class T>
class Type;

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  ColliderShape shape() const override { return ColliderShape::Sphere; }
  static void describe(Type<SphereCollider>& t);
};

}  // namespace eng
