#pragma once
// FPSDisplay: a frame-time readout. Each frame it moves a tenth of the way from its smoothed frame time
// towards the newest one (starting from 0, so the first frames climb) and writes "16.7 ms (60 fps)" into
// fpsText. The frame time is scaled game time: while the game runs slowed the readout says so, and while
// it stands still (scaled frame time 0) the readout keeps its last reading. While the player's
// showFrameRate setting is 0 the readout is empty.
//
// It also draws `text` as an immediate-mode label along the top edge of the screen in dark blue; nothing
// sets `text`, so that label stays empty and the readout is the text widget.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class UiText;
}  // namespace eng

namespace game {

class FPSDisplay : public eng::Component {
 public:
  float deltaTime = 0.0f;  // smoothed frame time, seconds
  float msec = 0.0f;
  float fps = 0.0f;
  std::string text;
  eng::Ref<eng::UiText> fpsText;

  static void describe(eng::Type<FPSDisplay>& t);

  void update() override;
  void onGui(eng::Gui& gui) override;

 private:
  std::string line_;
};

}  // namespace game
