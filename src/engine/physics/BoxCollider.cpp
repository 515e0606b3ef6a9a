/*
 * Registers the box's own size along with the centre, trigger flag and pair tags inherited from
 * Collider.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Describe.h"

namespace eng {

void BoxCollider::describe(Type<BoxCollider>& t) {
  t.field("center", &BoxCollider::center);
  t.field("size", &BoxCollider::size);
  t.field("isTrigger", &BoxCollider::isTrigger);
  t.field("pairsWith", &BoxCollider::pairsWith);
}

}  // namespace eng
