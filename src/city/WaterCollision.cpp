/*
 * Fails the level when a collider tagged "Taxi" enters the zone. isWater picks the failure message
 * and the cause together, and the message is stored before failLevel() is called.
 */
#include "city/WaterCollision.h"

#include "engine/core/Describe.h"
#include "engine/physics/Collider.h"
#include "level/GameUIController.h"
#include "state/Constants.h"

namespace game {

void WaterCollision::describe(eng::Type<WaterCollision>& t) {
  t.field("isWater", &WaterCollision::isWater);
}

void WaterCollision::onTriggerEnter(eng::Collider& other) {
  if (!other.object().compareTag("Taxi")) return;
  Constants::levelFailMessage = isWater ? "You drop into water..." : "You dropped...";
  GameUIController::instance->failLevel({isWater ? FailCause::Water : FailCause::Fall});
}

}  // namespace game
