/*
 * Binds a sphere collider's fields to string names in its type description.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Describe.h"

namespace eng {

void SphereCollider::describe(Type<SphereCollider>& t) {
  // Inherited through Collider; only radius is the sphere's own.
  t.field("center", &SphereCollider::center);
  t.field("radius", &SphereCollider::radius);
  t.field("isTrigger", &SphereCollider::isTrigger);
  t.field("pairsWith", &SphereCollider::pairsWith);
}

}  // namespace eng
