#pragma once
// splash: the loading screen that opens the menu scene. Each time the scene loads it shows the splash
// screen and fills the loading bar at a tenth per second of game time; once the bar is full it swaps the
// splash screen for the main menu. The stored flag "Done" is 0 while the bar runs and 1 after.
//
// The bar follows scaled time, so the menu scene must be entered at time scale 1.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class UiSlider;
}  // namespace eng

namespace game {

class splash : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> Splash;    // the splash screen, holding the loading bar
  eng::Ref<eng::SceneObject> mainmenu;  // the main menu screen (hidden in the scene file)
  eng::Ref<eng::UiSlider> slider;       // found at start: the first active bar on this object or below
  bool slideropen = false;              // the bar is full; cleared once the main menu shows
  int done = 0;                         // copy of "Done"

  static void describe(eng::Type<splash>& t);

  void wake() override;
  void start() override;
  void update() override;

  // One step of the bar, and the switch to the main menu once it is full.
  void Slider_();
};

}  // namespace game
