/*
 * Routes velocity reads and writes to the physics world while the component holds a slot there,
 * and to pending values on the component otherwise. Enabling looks up the physics system and
 * attaches to it; disabling detaches. In a world without that system the body works on its pending
 * values alone.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

void RigidBody::describe(Type<RigidBody>& t) {
  t.field("mass", &RigidBody::mass);
  t.field("isKinematic", &RigidBody::isKinematic);
  t.field("useGravity", &RigidBody::useGravity);
  t.field("linearDamping", &RigidBody::linearDamping);
  t.field("angularDamping", &RigidBody::angularDamping);
  t.field("centerOfMassOffset", &RigidBody::centerOfMassOffset);
  t.op("setKinematic", &RigidBody::setKinematic);
}

glm::vec3 RigidBody::velocity() const {
  return physics_ && slot_ >= 0 ? physics_->velocity(*this, false) : pendingVelocity_;
}

void RigidBody::setVelocity(glm::vec3 v) {
  if (physics_ && slot_ >= 0) {
    physics_->setVelocity(*this, v, false);
  } else {
    pendingVelocity_ = v;
  }
}

glm::vec3 RigidBody::angularVelocity() const {
  return physics_ && slot_ >= 0 ? physics_->velocity(*this, true) : pendingAngular_;
}

void RigidBody::setAngularVelocity(glm::vec3 w) {
  if (physics_ && slot_ >= 0) {
    physics_->setVelocity(*this, w, true);
  } else {
    pendingAngular_ = w;
  }
}

// The flag is written first because applyKinematic is handed only the body, not the new value.
// Clearing the pending velocities keeps a body without a slot from holding on to an earlier
// setVelocity.
void RigidBody::setKinematic(bool on) {
  isKinematic = on;
  if (on) {
    pendingVelocity_ = glm::vec3(0.0f);
    pendingAngular_ = glm::vec3(0.0f);
  }
  if (physics_ && slot_ >= 0) physics_->applyKinematic(*this);
}

void RigidBody::onEnable() {
  physics_ = world().findSystem<PhysicsWorld>();
  if (physics_) physics_->attach(*this);
}

void RigidBody::onDisable() {
  if (physics_ && slot_ >= 0) physics_->detach(*this);
}

}  // namespace eng
