#pragma once
// SoundSetting: the sound on/off switch. Exactly one of the two buttons shows; the stored "soundPref"
// (1 on, 0 off, created as 1) and the global listener volume follow every change. The listener volume
// outlives scenes, so each SoundSetting that starts applies the stored setting again (a level's end may
// have silenced the game). Neither button plays a click. Turning the sound on while the effects volume
// (GameSettings) is 0 sets that volume back to its default, so "on" is never silent.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class SoundSetting : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> soundOnButton;   // shown while sound is on (pressing it turns sound off)
  eng::Ref<eng::SceneObject> soundOffButton;  // shown while sound is off

  static void describe(eng::Type<SoundSetting>& t);

  void start() override;
  void SoundOn();
  void SoundOff();

 private:
  void apply(bool on);
};

}  // namespace game
