/*
 * Registers Constants and this folder's components itself, then calls the level, city, frontend
 * and ads modules for theirs; the reset fans out the same way. A function-local flag turns
 * repeated registration into a no-op, while the reset runs in full on every call.
 */
#include "game/GameRegistry.h"

#include "engine/core/Describe.h"
#include "game/DemoClock.h"
#include "game/GameModules.h"
#include "game/MusicDirector.h"
#include "game/ServicesDemo.h"
#include "state/Constants.h"

namespace game {

void registerGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::Registrar<Constants>::add("Constants");
  eng::Registrar<DemoClock>::add("DemoClock");
  eng::Registrar<ServicesDemo>::add("ServicesDemo");
  eng::Registrar<EventReporter>::add("EventReporter");
  MusicDirector::registerEnums();
  eng::Registrar<MusicDirector>::add("MusicDirector");
  registerLevelTypes();
  registerCityTypes();
  registerFrontendTypes();
  registerAdsTypes();
}

void resetRunState() {
  Constants::resetForNewRun();
  resetLevelState();
  resetCityState();
  resetFrontendState();
  resetAdsState();
}

}  // namespace game
