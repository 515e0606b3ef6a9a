/*
 * Registers the capsule's fields by name. The direction is registered as a plain integer; its
 * range is checked later, when the physics world builds the shape.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Describe.h"

namespace eng {

void CapsuleCollider::describe(Type<CapsuleCollider>& t) {
  t.field("center", &CapsuleCollider::center);
  t.field("radius", &CapsuleCollider::radius);
  t.field("height", &CapsuleCollider::height);
  t.field("direction", &CapsuleCollider::direction);
  t.field("isTrigger", &CapsuleCollider::isTrigger);
  t.field("pairsWith", &CapsuleCollider::pairsWith);
}

}  // namespace eng
