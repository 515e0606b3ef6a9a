#pragma once
// AudioListener: the ears of the scene, normally on the "Main Camera" object. While no listener is enabled
// on an active object nothing is heard (voices keep running at volume 0). The global listener volume
// lives in the audio system (AudioSystem::setListenerVolume) and outlasts scene loads.
#include "engine/core/Component.h"

namespace eng {

class AudioListener : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng
