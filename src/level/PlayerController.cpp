/*
 * The start and the reset both get the taxi from chosenTaxi, and move nothing when the scene has
 * no entry for the selected index. The far plane has its own routine, so it is set even when no
 * taxi was placed. The reset reads the checkpoint that PickandDropController records.
 */
#include "level/PlayerController.h"

#include "engine/core/Describe.h"
#include "engine/media/Camera.h"
#include "level/PickandDropController.h"
#include "level/SceneEntry.h"
#include "state/Constants.h"

namespace game {

void PlayerController::describe(eng::Type<PlayerController>& t) {
  t.field("taxis", &PlayerController::taxis);
  t.field("playerPositions", &PlayerController::playerPositions);
  t.field("camFarLevel", &PlayerController::camFarLevel);
  t.routine("waitForSetFar", &PlayerController::waitForSetFar);
  t.op("resetCar", &PlayerController::resetCar);
}

eng::SceneObject* PlayerController::chosenTaxi() const {
  const eng::Ref<eng::SceneObject>* entry = entryOf(*this, "taxis", taxis, Constants::selectedTaxi);
  return entry ? entry->get() : nullptr;
}

void PlayerController::start() {
  eng::SceneObject* taxi = chosenTaxi();
  if (taxi) {
    // A missing marker is logged and the taxi starts where the scene left it. Otherwise it is
    // moved first, so it becomes active already at the marker.
    if (const eng::Ref<eng::SceneObject>* marker =
            entryOf(*this, "playerPositions", playerPositions, Constants::level)) {
      eng::Transform& spot = (*marker)->transform();
      taxi->transform().setPosition(spot.position());
      taxi->transform().setRotation(spot.rotation());
    }
    taxi->setActive(true);
  }
  startRoutine(waitForSetFar());
}

eng::Routine PlayerController::waitForSetFar() {
  co_await eng::wait(0.5);
  const float* far = entryOf(*this, "camFarLevel", camFarLevel, Constants::level);
  if (!far) co_return;
  if (eng::Camera* cam = eng::Camera::main()) cam->setFarClipPlane(*far);
}

void PlayerController::resetCar() {
  eng::Transform* checkpoint = PickandDropController::lastVisitPoint.get();
  // Tested before the taxi, so a reset with no checkpoint logs nothing.
  if (!checkpoint) return;
  eng::SceneObject* taxi = chosenTaxi();
  if (!taxi) return;
  taxi->transform().setPosition(checkpoint->position());
  taxi->transform().setRotation(checkpoint->rotation());
}

}  // namespace game
