// Vehicles: the wheel rays, and building a btRaycastVehicle on a body from its controller's fields.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Log.h"

namespace eng {

// `result` is filled in on a hit only. Bullet multiplies m_distFraction by the ray's length, rest
// length plus radius, and takes off the radius to get the suspension's length: 0.8 * 0.65 - 0.35 =
// 0.17.
void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  RayHit hit = castClosestRay(world_, from, to, kStatic | kDynamic | kKinematic, ownerKey_);
  if (!hit.object) return nullptr;
  result.m_hitPointInWorld = from.lerp(to, hit.fraction);
  result.m_hitNormalInWorld = hit.normal;
  result.m_distFraction = hit.fraction;
  // The vehicle only tests the result for null; it treats whatever it hit as fixed ground.
  return const_cast<btCollisionObject*>(hit.object);
}

// Links the vehicle and body records only. Marking the body dirty leaves the building to the
// structure pass, as buildVehicle needs a finished Bullet body.
void PhysicsWorld::Impl::bindVehicle(int slot) {
  VehicleRec& v = vehicles[slot];
  VehicleController* vc = vehicleAt(slot);
  if (!vc) return;
  RigidBody* rb = nullptr;
  for (auto& c : vc->object().components())
    if (auto* r = dynamic_cast<RigidBody*>(c.get()); r && r->slot_ >= 0) rb = r;
  if (!rb) {
    // The flag lives in the record, so a vehicle that is tried again and again logs this once per
    // registration.
    if (!v.reportedNoBody)
      Log::error(str("VehicleController on ", vc->object().path(),
                     ": needs an enabled RigidBody on the same object; the car does not drive"));
    v.reportedNoBody = true;
    return;
  }
  v.body = rb->slot_;
  BodyRec& b = bodies[v.body];
  b.vehicle = slot;
  b.dirty = true;
  bodiesDirty = true;
}

// v.body must be bound before the call, since it is used as an index ahead of the checks.
void PhysicsWorld::Impl::buildVehicle(int slot) {
  VehicleRec& v = vehicles[slot];
  VehicleController* vc = vehicleAt(slot);
  BodyRec& b = bodies[v.body];
  RigidBody* rb = bodyAt(v.body);
  if (!vc || !rb || !b.body) return;
  if (vc->wheelPositions.empty()) {
    Log::error(str("VehicleController on ", vc->object().path(), ": wheelPositions: no wheels"));
    return;
  }
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = std::max(0.0f, vc->suspensionStiffness);
  // Bullet's compression value damps the spring as it shortens and its damping value as it
  // extends, hence the crossed names.
  tuning.m_suspensionCompression = std::max(0.0f, vc->suspensionDamping);
  tuning.m_suspensionDamping = std::max(0.0f, vc->suspensionRelaxation);
  tuning.m_maxSuspensionTravelCm = std::max(0.0f, vc->suspensionTravel) * 100.0f;
  tuning.m_frictionSlip = std::max(0.0f, vc->frictionSlip);
  // Generous: a hard landing must not bottom out through the ground.
  tuning.m_maxSuspensionForce = std::max(1.0f, rb->mass) * 9.81f * 10.0f;

  v.raycaster = std::make_unique<WheelRaycaster>(dynamics, v.body);
  v.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), v.raycaster.get());
  v.vehicle->setCoordinateSystem(0, 1, 2);
  const Transform& t = rb->transform();
  glm::vec3 objPos = t.position();
  glm::quat objRot = t.rotation();
  glm::quat inv = glm::inverse(objRot);
  float meanZ = 0.0f;
  // Wheels ahead of the mean z count as front wheels: z of 1.4, 1.4, -1.2, -1.2 has mean 0.1, so
  // the first two do.
  for (glm::vec3 p : vc->wheelPositions) meanZ += p.z;
  meanZ /= static_cast<float>(vc->wheelPositions.size());
  float rest = std::max(0.01f, vc->suspensionRestLength);
  float radius = std::max(0.01f, vc->wheelRadius);
  for (glm::vec3 p : vc->wheelPositions) {
    glm::vec3 rel = inv * (t.transformPoint(p) - objPos);
    // Raised by the rest length so that the wheel's centre sits at p when the spring is at rest;
    // less com because Bullet measures from the centre of mass. Heights 0.3, rest 0.4, com 0.2
    // give 0.5.
    glm::vec3 connection = rel + glm::vec3(0.0f, rest, 0.0f) - b.com;
    btWheelInfo& w = v.vehicle->addWheel(bt(connection), btVector3(0, -1, 0), btVector3(-1, 0, 0), rest,
                                         radius, tuning, p.z > meanZ);
    w.m_rollInfluence = std::clamp(vc->rollInfluence, 0.0f, 1.0f);
  }
  v.vehicle->resetSuspension();
  v.wheelRel.clear();
  for (auto& ref : vc->wheelObjects) {
    SceneObject* o = ref.get();
    // An empty reference still takes an entry, to keep the indices in step with wheelObjects.
    v.wheelRel.push_back(o ? glm::normalize(inv * o->transform().rotation()) : glm::quat(1, 0, 0, 0));
  }
  v.spin.assign(vc->wheelPositions.size(), 0.0f);
  v.driving = !b.kinematic;
  // Wheel impulses do not wake a sleeping chassis, so it must not fall asleep.
  b.body->forceActivationState(DISABLE_DEACTIVATION);
}

// Leaves v.body alone; callers that part the vehicle from its body clear the link themselves.
void PhysicsWorld::Impl::dropVehicle(VehicleRec& v) {
  v.driving = false;
  v.vehicle.reset();
  v.raycaster.reset();
  bodiesDirty = true;  // builds it again in this structure pass or the next
}

}  // namespace eng
