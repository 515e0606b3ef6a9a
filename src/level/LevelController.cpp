/*
 * Hands out a level's positions by switching on one child object after another. start finds the
 * level object, zeroes the shared counters in Constants and stores the number of children.
 * ActivePickAndDropPositions then uses activeCounter as the index of the next child and advances
 * it, so start has to run first.
 */
#include "level/LevelController.h"

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "level/FreeRideController.h"
#include "level/GameUIController.h"
#include "level/SceneEntry.h"
#include "state/Constants.h"

namespace game {

void LevelController::describe(eng::Type<LevelController>& t) {
  t.field("levels", &LevelController::levels);
  t.op("ActivePickAndDropPositions", &LevelController::ActivePickAndDropPositions);
}

eng::SceneObject* LevelController::currentLevel() const {
  if (Constants::freeRide) {
    FreeRideController* ride = FreeRideController::instance.get();
    return ride ? ride->rideObject() : nullptr;
  }
  const eng::Ref<eng::SceneObject>* entry = entryOf(*this, "levels", levels, Constants::level);
  return entry ? entry->get() : nullptr;
}

void LevelController::start() {
  instance = this;
  eng::SceneObject* level = currentLevel();
  // Zeroed before the early returns, so that free ride or a scene with no level object does not
  // inherit the counts of an earlier level.
  Constants::activeCounter = 0;
  Constants::totalPositions = 0;
  if (Constants::freeRide) {
    if (!world().instantiate("FreeRide"))
      eng::Log::error("free ride: templates/FreeRide.json could not be made");
    return;
  }
  if (!level) return;
  level->setActive(true);
  Constants::totalPositions = static_cast<int>(level->transform().childCount());
}

void LevelController::ActivePickAndDropPositions() {
  // A scene without this level's object has nothing to hand out and nothing to complete.
  eng::SceneObject* level = currentLevel();
  if (!level) return;
  // With four children, the calls at counter 0 to 3 switch on children 0 to 3; a fifth call finds
  // 4 >= 4 and completes the level.
  if (Constants::activeCounter >= Constants::totalPositions) {
    if (!Constants::freeRide) GameUIController::instance->GameCompleted();
    return;
  }
  level->transform().child(static_cast<size_t>(Constants::activeCounter)).object().setActive(true);
  Constants::activeCounter += 1;
}

}  // namespace game
