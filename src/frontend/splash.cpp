/*
 * Runs the loading bar and then hands the screen over to the main menu. wake clears the progress
 * flag and shows the splash screen, start finds the bar and empties it, and update advances it for
 * as long as the splash screen is active. Hiding that screen at the end is therefore also what
 * stops the bar.
 */
#include "frontend/splash.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UiSlider.h"
#include "state/Constants.h"

namespace game {

void splash::describe(eng::Type<splash>& t) {
  t.field("Splash", &splash::Splash);
  t.field("mainmenu", &splash::mainmenu);
  t.field("slider", &splash::slider);
  t.field("slideropen", &splash::slideropen);
  t.field("done", &splash::done);
  t.op("Slider_", &splash::Slider_);
}

void splash::wake() {
  done = 0;
  Splash->setActive(true);
  eng::Prefs::setInt(PrefKeys::Done, 0);
}

void splash::start() {
  done = eng::Prefs::getInt(PrefKeys::Done);
  Splash->setActive(true);
  slider = nullptr;
  for (eng::UiSlider* s : getComponentsInChildren<eng::UiSlider>())
    if (s->enabled()) {
      // The first enabled bar wins and replaces whatever reference the scene had set.
      slider = s;
      break;
    }
  slider->setValue(0.0f);
}

void splash::update() {
  if (Splash->activeInHierarchy()) Slider_();
}

void splash::Slider_() {
  // At time scale 1 a full bar takes about ten seconds: 0.1 after one second, 0.5 after five.
  slider->setValue(slider->value() + eng::Time::deltaTime() * 0.1f);
  // The bar clamps at its maximum of 1, so the sum lands on 1 exactly.
  if (slider->value() == 1.0f) slideropen = true;
  if (!slideropen) return;
  Splash->setActive(false);
  mainmenu->setActive(true);
  eng::Log::info(object().name());
  slideropen = false;
  done = 1;
  eng::Prefs::setInt(PrefKeys::Done, 1);
}

}  // namespace game
