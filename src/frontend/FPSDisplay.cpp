#include "frontend/FPSDisplay.h"

#include <cstdio>

#include "engine/core/Describe.h"
#include "engine/core/Str.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiText.h"
#include "state/GameSettings.h"

namespace game {

void FPSDisplay::describe(eng::Type<FPSDisplay>& t) {
  t.field("deltaTime", &FPSDisplay::deltaTime);
  t.field("msec", &FPSDisplay::msec);
  t.field("fps", &FPSDisplay::fps);
  t.field("text", &FPSDisplay::text);
  t.field("fpsText", &FPSDisplay::fpsText);
}

void FPSDisplay::update() {
  // Game time standing still (time scale 0, the completion dialog) says nothing about the frame rate:
  // averaging its zero frames would sink the smoothed time towards 0 and the rate through huge numbers
  // into "inf". The last reading stays until game time moves again.
  if (eng::Time::deltaTime() == 0.0f) return;
  deltaTime += (eng::Time::deltaTime() - deltaTime) * 0.1f;
  msec = deltaTime * 1000.0f;
  fps = 1.0f / deltaTime;
  if (GameSettings::get(world().prefs(), GameSettings::showFrameRate) == 0) {
    // Hidden by the player: the smoothing goes on, so the readout is right again the moment it returns.
    if (!fpsText->text.empty()) fpsText->setText("");
    return;
  }
  // Written into a line kept between frames: the readout changes every frame and costs no allocation.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s ms (%s fps)", eng::fixed(msec, 1).c_str(), eng::fixed(fps, 0).c_str());
  line_.assign(buf);
  fpsText->setText(line_);
}

void FPSDisplay::onGui(eng::Gui& gui) {
  // Two percent of the screen height in whole pixels: 720 gives 14.
  int h = eng::Screen::height() * 2 / 100;
  gui.label({0.0f, 0.0f, static_cast<float>(eng::Screen::width()), static_cast<float>(h)}, text,
            {eng::TextAlignment::UpperLeft, h, eng::Color::rgba(0.0f, 0.0f, 0.5f, 1.0f)});
}

}  // namespace game
