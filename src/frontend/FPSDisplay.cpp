#include "frontend/FPSDisplay.h"

#include <cstdio>

#include "engine/core/Describe.h"
#include "engine/core/Str.h"
#include "engine/core/Time.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiText.h"

namespace game {

void FPSDisplay::describe(eng::Type<FPSDisplay>& t) {
  t.field("deltaTime", &FPSDisplay::deltaTime);
  t.field("msec", &FPSDisplay::msec);
  t.field("fps", &FPSDisplay::fps);
  t.field("text", &FPSDisplay::text);
  t.field("fpsText", &FPSDisplay::fpsText);
}

void FPSDisplay::update() {
  deltaTime += (eng::Time::deltaTime() - deltaTime) * 0.1f;
  msec = deltaTime * 1000.0f;
  fps = 1.0f / deltaTime;
  // Written into a line kept between frames: the readout changes every frame and costs no allocation.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s ms (%s fps)", eng::fixed(msec, 1).c_str(), eng::fixed(fps, 0).c_str());
  line_.assign(buf);
  fpsText->setText(line_);
}

void FPSDisplay::onGui(eng::Gui& gui) {
  int h = eng::Screen::height() * 2 / 100;
  gui.label({0.0f, 0.0f, static_cast<float>(eng::Screen::width()), static_cast<float>(h)}, text,
            {eng::TextAlignment::UpperLeft, h, eng::Color::rgba(0.0f, 0.0f, 0.5f, 1.0f)});
}

}  // namespace game
