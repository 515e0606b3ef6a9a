#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {
namespace {
uint64_t g_nextOrder = 0;
}  // namespace

// Components are constructed in creation order, which for a loaded scene is file order.
Collider::Collider() : order_(++g_nextOrder) {}

RigidBody* Collider::attachedRigidBody() const {
  return PhysicsWorld::bodyAbove(transform());
}

void Collider::onEnable() {
  physics_ = world().findSystem<PhysicsWorld>();
  if (physics_) physics_->attach(*this);
}

void Collider::onDisable() {
  if (physics_ && slot_ >= 0) physics_->detach(*this);
}

}  // namespace eng
