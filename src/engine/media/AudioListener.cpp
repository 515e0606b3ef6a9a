/*
 * Tells the audio system when a listener is enabled or disabled, and does nothing if the world has
 * none.
 */
#include "engine/media/AudioListener.h"

#include "engine/media/AudioSystem.h"

namespace eng {

void AudioListener::onEnable() {
  if (auto* audio = world().findSystem<AudioSystem>()) audio->listenerChanged(*this, true);
}

void AudioListener::onDisable() {
  if (auto* audio = world().findSystem<AudioSystem>()) audio->listenerChanged(*this, false);
}

}  // namespace eng
