#include "frontend/SoundSetting.h"

#include "engine/core/Describe.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "state/Constants.h"
#include "state/GameSettings.h"

namespace game {

void SoundSetting::describe(eng::Type<SoundSetting>& t) {
  t.field("soundOnButton", &SoundSetting::soundOnButton);
  t.field("soundOffButton", &SoundSetting::soundOffButton);
  t.op("SoundOn", &SoundSetting::SoundOn);
  t.op("SoundOff", &SoundSetting::SoundOff);
}

void SoundSetting::start() {
  // Creates the setting as on, so a first run starts with sound.
  if (!eng::Prefs::hasKey(Constants::soundPref)) eng::Prefs::setInt(Constants::soundPref, 1);
  // Only 1 and 0 are ever written; any other stored value leaves the volume and buttons as they are.
  int stored = eng::Prefs::getInt(Constants::soundPref);
  if (stored == 1) apply(true);
  if (stored == 0) apply(false);
}

void SoundSetting::SoundOn() {
  eng::Prefs::setInt(Constants::soundPref, 1);
  // Sound on at an effects volume of 0 would still be silent: it comes back at the default.
  if (eng::Prefs::hasKey(GameSettings::effectsVolume) && eng::Prefs::getInt(GameSettings::effectsVolume) == 0)
    eng::Prefs::setInt(GameSettings::effectsVolume,
                       GameSettings::find(GameSettings::effectsVolume)->fallback);
  apply(true);
}

void SoundSetting::SoundOff() {
  eng::Prefs::setInt(Constants::soundPref, 0);
  apply(false);
}

void SoundSetting::apply(bool on) {
  eng::AudioSystem::setListenerVolume(on ? 1.0f : 0.0f);
  // The two buttons get opposite states from the same flag, which keeps exactly one of them
  // showing.
  soundOffButton->setActive(!on);
  soundOnButton->setActive(on);
}

}  // namespace game
