/*
 * Registers the front end's component types by name with the engine, and gives the front end a
 * reset hook that has nothing to do.
 */
#include "engine/core/Describe.h"
#include "frontend/FPSDisplay.h"
#include "frontend/GameModes.h"
#include "frontend/LevelSelection.h"
#include "frontend/MenuUIManager.h"
#include "frontend/RobotSelection.h"
#include "frontend/SettingsMenu.h"
#include "frontend/SoundSetting.h"
#include "frontend/splash.h"
#include "game/GameModules.h"

namespace game {

// Each string repeats its class name exactly, lower-case "splash" included. A new front-end
// component needs its own line here to be registered with the others.
void registerFrontendTypes() {
  eng::Registrar<splash>::add("splash");
  eng::Registrar<MenuUIManager>::add("MenuUIManager");
  eng::Registrar<RobotSelection>::add("RobotSelection");
  eng::Registrar<LevelSelection>::add("LevelSelection");
  eng::Registrar<SoundSetting>::add("SoundSetting");
  eng::Registrar<FPSDisplay>::add("FPSDisplay");
  eng::Registrar<GameModes>::add("GameModes");
  eng::Registrar<SettingsMenu>::add("SettingsMenu");
}

// The front end keeps no process-wide state of its own: Constants carries its choices.
void resetFrontendState() {}

}  // namespace game
