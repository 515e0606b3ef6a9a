/*
 * Runs the fixed step and ties components to their Bullet objects through records held in slots.
 * Attaching fills a record under a new registration number and leaves the building to a later
 * structure pass; detaching takes the objects out of the simulation and frees the slot. A step
 * first syncs from the scene, then drives the vehicles, advances Bullet, writes poses back and
 * delivers events last. A body's velocity lives in Bullet while its Bullet body exists and in the
 * component's pending fields otherwise.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"

namespace eng {

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
// Defined here because destroying impl_ needs the complete Impl.
PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::gravity() const {
  return gl(impl_->dynamics.getGravity());
}

void PhysicsWorld::setGravity(glm::vec3 g) {
  Impl& m = *impl_;
  m.dynamics.setGravity(bt(g));
  for (auto& b : m.bodies)
    if (b.reg && b.body && b.gravity) {
      // Bullet's world-wide setting passes over sleeping bodies, so they get it here and are woken
      // to feel it.
      b.body->setGravity(bt(g));
      b.body->activate(true);
    }
}

void PhysicsWorld::setRoadGrip(float grip) {
  // NaN would pass through the clamp, so anything not finite becomes 1 first; 0 becomes 0.05.
  roadGrip_ = std::isfinite(grip) ? std::clamp(grip, 0.05f, 2.0f) : 1.0f;
}

void PhysicsWorld::fixedStep(float dt) {
  Impl& m = *impl_;
  ++m.steps;
  m.syncFromScene(true);

  // Read before the wheels and contacts change it, so that collision events can tell the speed of
  // the approach.
  for (auto& b : m.bodies)
    if (b.reg && b.body) b.velocityBefore = gl(b.body->getLinearVelocity());
  for (int s = 0; s < static_cast<int>(m.vehicles.size()); ++s) {
    VehicleRec& v = m.vehicles[s];
    if (!v.reg || !v.vehicle || !v.driving) continue;
    VehicleController* vc = m.vehicleAt(s);
    if (!vc) continue;
    btRigidBody& chassis = *m.bodies[v.body].body;
    btVector3 vel = chassis.getLinearVelocity();
    btVector3 forward = chassis.getWorldTransform().getBasis().getColumn(2);
    // Signed, along the chassis' z axis: reversing straight at 3 m/s gives -3, while vel.length()
    // gives 3.
    v.forwardSpeed = vel.dot(forward);
    World::guard(vc, "drive", [&] { vc->computeDrive(dt, v.forwardSpeed, vel.length(), v.drive); });
    // computeDrive fills v.drive, whose size may differ from the wheel count, so only indices
    // valid in both are used.
    int wheels = std::min(v.vehicle->getNumWheels(), static_cast<int>(v.drive.size()));
    // Read every step, so a car built on a dry road feels the rain as soon as it falls.
    const float slip = std::max(0.0f, vc->frictionSlip) * roadGrip_;
    for (int i = 0; i < v.vehicle->getNumWheels(); ++i) v.vehicle->getWheelInfo(i).m_frictionSlip = slip;
    for (int i = 0; i < wheels; ++i) {
      const auto& d = v.drive[i];
      // Values that are not finite count as zero; a single NaN would spread into the chassis'
      // pose.
      v.vehicle->applyEngineForce(std::isfinite(d.engineForce) ? d.engineForce : 0.0f, i);
      // The wheel model takes the brake as an impulse per step.
      v.vehicle->setBrake(std::isfinite(d.brakeForce) ? std::max(0.0f, d.brakeForce) * dt : 0.0f, i);
      v.vehicle->setSteeringValue(std::isfinite(d.steer) ? glm::radians(d.steer) : 0.0f, i);
    }
    v.vehicle->updateVehicle(dt);
  }

  // With 0 substeps Bullet takes one step of exactly dt, without splitting or interpolating.
  m.dynamics.stepSimulation(dt, 0, dt);

  // Bullet works out a kinematic body's velocity from its change of pose during the step, so the
  // value read earlier is replaced.
  for (auto& b : m.bodies)
    if (b.reg && b.body && b.kinematic) b.velocityBefore = gl(b.body->getLinearVelocity());
  m.writeBack(dt);
  // The registration number skips slots that were freed or given to another collider since they
  // were woken.
  for (auto [slot, reg] : m.woken)
    if (m.valid(slot, reg) && m.colliders[slot].object)
      m.colliders[slot].object->forceActivationState(ISLAND_SLEEPING);
  m.woken.clear();

  m.collectEvents();
  m.deliverEvents();
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  for (auto& b : impl_->bodies) s.bodies += b.reg ? 1 : 0;
  for (auto& c : impl_->colliders) s.colliders += c.placed ? 1 : 0;
  s.triggerPairs = impl_->overlapCount;
  s.contactPairs = static_cast<int>(impl_->contactPairs.size());
  return s;
}

// --- registration by the components
// -----------------------------------------------------------------------------

void PhysicsWorld::attach(Collider& c) {
  Impl& m = *impl_;
  if (c.slot_ >= 0) return;
  int slot = allocSlot(m.colliders, m.freeColliders);
  ColliderRec& rec = m.colliders[slot];
  rec = ColliderRec{};
  rec.comp = c.handle();
  rec.reg = m.nextReg++;
  rec.order = c.order_;
  rec.trigger = c.isTrigger;
  rec.tag = c.object().tag();
  rec.tagBit = m.tagBitOf(rec.tag);
  // Without a list `pairs` keeps all bits set. With one it is the union of the tags' bits: bits 1
  // and 3 give 2 + 8 = 10.
  if (rec.trigger && !c.pairsWith.empty()) {
    rec.pairsWith = c.pairsWith;
    rec.pairs = 0;
    for (const std::string& t : c.pairsWith) rec.pairs |= m.tagBitOf(t);
  }
  c.slot_ = slot;
  m.linkCollider(slot, c.object());
  m.queueResolve(slot);
}

void PhysicsWorld::detach(Collider& c) {
  Impl& m = *impl_;
  int slot = c.slot_;
  if (slot < 0) return;
  c.slot_ = -1;
  // Unlinking and unplacing come before the record is cleared, as it holds the chain of slots and
  // the placement.
  m.unlinkCollider(slot, c.object());
  m.unplace(slot);
  ColliderRec& rec = m.colliders[slot];
  // A compound may still point at the shape until its body is rebuilt.
  if (rec.shape) m.retiredShapes.push_back(std::move(rec.shape));
  if (rec.mesh) m.retiredMeshes.push_back(std::move(rec.mesh));
  // Clearing sets reg to 0, so references to the old registration fail valid().
  rec = ColliderRec{};
  m.freeColliders.push_back(slot);
}

void PhysicsWorld::attach(RigidBody& rb) {
  Impl& m = *impl_;
  if (rb.slot_ >= 0) return;
  int slot = allocSlot(m.bodies, m.freeBodies);
  BodyRec& b = m.bodies[slot];
  b = BodyRec{};
  b.comp = rb.handle();
  b.reg = m.nextReg++;
  b.kinematic = rb.isKinematic;
  b.mass = rb.mass;
  rb.slot_ = slot;
  m.linkBody(slot, rb.object());
  m.bodiesDirty = true;
  // Colliders below it may belong to it now.
  for (Collider* c : rb.object().getComponentsInChildren<Collider>())
    if (c->slot_ >= 0) m.queueResolve(c->slot_);
  // A vehicle still without a body may find this one.
  for (auto& v : m.vehicles)
    if (v.reg && v.body < 0) m.vehiclesPending = true;
}

void PhysicsWorld::detach(RigidBody& rb) {
  Impl& m = *impl_;
  int slot = rb.slot_;
  if (slot < 0) return;
  BodyRec& b = m.bodies[slot];
  // Keep what the body was doing, in case it comes back.
  if (b.body) {
    rb.pendingVelocity_ = gl(b.body->getLinearVelocity());
    rb.pendingAngular_ = gl(b.body->getAngularVelocity());
  }
  rb.slot_ = -1;
  m.unlinkBody(slot, rb.object());
  // The vehicle goes first because it holds a plain pointer to the Bullet body destroyed below.
  if (b.vehicle >= 0) {
    VehicleRec& v = m.vehicles[b.vehicle];
    m.dropVehicle(v);
    v.body = -1;
    m.vehiclesPending = true;
  }
  if (b.body && b.inWorld) m.dynamics.removeRigidBody(b.body.get());
  // Members lose their owner and own objects and are queued, so that each finds its place anew,
  // perhaps under another body or as a static collider.
  for (int k : b.members) {
    ColliderRec& rec = m.colliders[k];
    if (rec.object) {
      m.dynamics.removeCollisionObject(rec.object.get());
      rec.object.reset();
    }
    rec.owner = -1;
    rec.child = -1;
    rec.placed = false;
    m.queueResolve(k);
  }
  if (b.compound) m.retiredCompounds.push_back(std::move(b.compound));
  b = BodyRec{};
  m.freeBodies.push_back(slot);
}

void PhysicsWorld::attach(VehicleController& vc) {
  Impl& m = *impl_;
  if (vc.slot_ >= 0) return;
  int slot = allocSlot(m.vehicles, m.freeVehicles);
  VehicleRec& v = m.vehicles[slot];
  v = VehicleRec{};
  v.comp = vc.handle();
  v.reg = m.nextReg++;
  vc.slot_ = slot;
  m.vehiclesPending = true;
}

void PhysicsWorld::detach(VehicleController& vc) {
  Impl& m = *impl_;
  int slot = vc.slot_;
  if (slot < 0) return;
  vc.slot_ = -1;
  VehicleRec& v = m.vehicles[slot];
  m.dropVehicle(v);
  if (v.body >= 0) {
    BodyRec& b = m.bodies[v.body];
    b.vehicle = -1;
    b.dirty = true;  // its own centre of mass again, and allowed to sleep
    m.bodiesDirty = true;
  }
  v = VehicleRec{};
  m.freeVehicles.push_back(slot);
}

// rb must be registered: its slot is used as an index unchecked. The same holds for the two
// methods below.
glm::vec3 PhysicsWorld::velocity(const RigidBody& rb, bool angular) const {
  const BodyRec& b = impl_->bodies[rb.slot_];
  if (!b.body) return angular ? rb.pendingAngular_ : rb.pendingVelocity_;
  return gl(angular ? b.body->getAngularVelocity() : b.body->getLinearVelocity());
}

void PhysicsWorld::setVelocity(RigidBody& rb, glm::vec3 v, bool angular) {
  BodyRec& b = impl_->bodies[rb.slot_];
  if (!finite(v)) return;
  if (!b.body) {
    (angular ? rb.pendingAngular_ : rb.pendingVelocity_) = v;
    return;
  }
  // A kinematic body follows its transform, so a velocity set from code is ignored.
  if (b.kinematic) return;
  if (angular) {
    b.body->setAngularVelocity(bt(v));
  } else {
    b.body->setLinearVelocity(bt(v));
  }
  // Setting a velocity does not wake a sleeping body by itself.
  b.body->activate(true);
}

void PhysicsWorld::applyKinematic(RigidBody& rb) {
  Impl& m = *impl_;
  BodyRec& b = m.bodies[rb.slot_];
  // Acts on a real change only; without a Bullet body there is nothing to switch yet.
  if (b.body && b.kinematic != rb.isKinematic) m.setKinematicState(rb.slot_, rb.isKinematic);
}

}  // namespace eng
