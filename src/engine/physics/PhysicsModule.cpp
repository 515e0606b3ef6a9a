/*
 * Registers the physics component types and the drive wheel choices under their text names, and
 * adds a PhysicsWorld to a given world.
 */
#include "engine/EngineModules.h"
#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/VehicleController.h"

namespace eng {

void registerPhysicsTypes() {
  registerEnum<DriveWheels>(
      {{"front", DriveWheels::Front}, {"rear", DriveWheels::Rear}, {"all", DriveWheels::All}});
  Registrar<Collider>::add("Collider");
  Registrar<BoxCollider>::add("BoxCollider");
  Registrar<SphereCollider>::add("SphereCollider");
  Registrar<CapsuleCollider>::add("CapsuleCollider");
  Registrar<MeshCollider>::add("MeshCollider");
  Registrar<RigidBody>::add("RigidBody");
  Registrar<VehicleController>::add("VehicleController");
}

void installPhysics(World& world) {
  // Colliders look this system up when they are enabled and take no part in physics without it, so
  // it has to be installed before them.
  world.addSystem(std::make_unique<PhysicsWorld>(world));
}

}  // namespace eng
