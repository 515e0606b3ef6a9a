/*
 * Connects the UI to the engine in two separate parts. One function gives enum values and
 * component types the names that scene data refers to them by; it takes no world. The other adds
 * the UI's two systems to the world it is given.
 */
#include "engine/EngineModules.h"
#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/ui/DrivingButton.h"
#include "engine/ui/TextAlignment.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

namespace eng {

void registerUiTypes() {
  // These strings are part of the scene file format: changing one breaks the files that already
  // use it.
  registerEnum<TextAlignment>({{"upperLeft", TextAlignment::UpperLeft},
                               {"upperCenter", TextAlignment::UpperCenter},
                               {"upperRight", TextAlignment::UpperRight},
                               {"middleLeft", TextAlignment::MiddleLeft},
                               {"middleCenter", TextAlignment::MiddleCenter},
                               {"middleRight", TextAlignment::MiddleRight},
                               {"lowerLeft", TextAlignment::LowerLeft},
                               {"lowerCenter", TextAlignment::LowerCenter},
                               {"lowerRight", TextAlignment::LowerRight}});
  registerEnum<DrivingButtonInput>({{"throttle", DrivingButtonInput::Throttle},
                                    {"reverse", DrivingButtonInput::Reverse},
                                    {"left", DrivingButtonInput::Left},
                                    {"right", DrivingButtonInput::Right},
                                    {"handBrake", DrivingButtonInput::HandBrake}});
  // The string is what a component's "type" must match; without its line, a scene using "UiPanel"
  // would be refused for an unknown type.
  Registrar<UiCanvas>::add("UiCanvas");
  Registrar<UiRect>::add("UiRect");
  Registrar<UiText>::add("UiText");
  Registrar<UiSlider>::add("UiSlider");
  Registrar<UiButton>::add("UiButton");
  Registrar<UiImage>::add("UiImage");
  Registrar<UiPanel>::add("UiPanel");
  Registrar<DrivingButton>::add("DrivingButton");
}

void installUi(World& world) {
  world.addSystem(std::make_unique<UiSystem>(world));
  // UiFocus looks UiSystem up in its world on each advance and does nothing without it, so both go
  // into the same world.
  world.addSystem(std::make_unique<UiFocus>(world));
}

}  // namespace eng
