/*
 * Registers the level component types under string names and clears the static references through
 * which level code finds its shared objects. Being static members, those references are not tied
 * to the life of a scene, so resetLevelState drops them together.
 */
#include "engine/core/Describe.h"
#include "game/GameModules.h"
#include "level/BigMapFraming.h"
#include "level/BuSStopController.h"
#include "level/CarDoor.h"
#include "level/FollowCamera.h"
#include "level/FreeRideBumper.h"
#include "level/FreeRideController.h"
#include "level/GameUIController.h"
#include "level/JobLine.h"
#include "level/LevelAtmosphere.h"
#include "level/LevelController.h"
#include "level/LevelObjective.h"
#include "level/PassengerController.h"
#include "level/PhoneCallController.h"
#include "level/PickandDropController.h"
#include "level/PlayerController.h"
#include "level/TimeManager.h"

namespace game {

void registerLevelTypes() {
  eng::Registrar<LevelController>::add("LevelController");
  eng::Registrar<PlayerController>::add("PlayerController");
  eng::Registrar<PickandDropController>::add("PickandDropController");
  eng::Registrar<BuSStopController>::add("BuSStopController");
  eng::Registrar<PassengerController>::add("PassengerController");
  eng::Registrar<TimeManager>::add("TimeManager");
  eng::Registrar<GameUIController>::add("GameUIController");
  eng::Registrar<PhoneCallController>::add("PhoneCallController");
  eng::Registrar<FollowCamera>::add("FollowCamera");
  eng::Registrar<LevelObjective>::add("LevelObjective");
  eng::Registrar<BigMapFraming>::add("BigMapFraming");
  eng::Registrar<JobLine>::add("JobLine");
  eng::Registrar<CarDoor>::add("CarDoor");
  // The names of Weather and TimeOfDay go in before LevelAtmosphere, whose described fields are
  // lists of these two enums.
  LevelAtmosphere::registerEnums();
  eng::Registrar<LevelAtmosphere>::add("LevelAtmosphere");
  eng::Registrar<FreeRideController>::add("FreeRideController");
  eng::Registrar<FreeRideBumper>::add("FreeRideBumper");
}

// Nothing collects the static references, so a class that gains one needs its own line here. The
// counters in Constants are left alone; LevelController::start zeroes activeCounter and
// totalPositions.
void resetLevelState() {
  LevelController::instance.reset();
  LevelAtmosphere::instance.reset();
  GameUIController::instance.reset();
  TimeManager::instance.reset();
  PhoneCallController::instance.reset();
  FreeRideController::instance.reset();
  PickandDropController::lastVisitPoint.reset();
}

}  // namespace game
