/*
 * Frees a pole's rigid body when an object tagged "Taxi" hits it, then schedules the pole's
 * removal by the op name registered in describe.
 */
#include "city/Poles.h"

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

namespace game {

void Poles::describe(eng::Type<Poles>& t) {
  t.op("DestroyPOles", &Poles::DestroyPOles);
}

void Poles::start() {
  body = getComponent<eng::RigidBody>();
}

void Poles::onCollisionEnter(eng::Collision& collision) {
  // A collision may carry no object, so that is tested before the tag.
  if (!collision.object || !collision.object->compareTag("Taxi")) return;
  body->setKinematic(false);
  schedule("DestroyPOles", 5.0f);
}

void Poles::DestroyPOles() {
  world().destroy(object());
}

}  // namespace game
