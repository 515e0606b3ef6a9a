#include "engine/media/AudioSystem.h"

#include <algorithm>

#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"

namespace eng {
namespace {
// As for timed routines: a sound whose length is reached up to rounding of summed frame times has ended.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

float AudioSystem::listenerVolume() {
  return World::current().system<AudioSystem>().volume();
}

void AudioSystem::setListenerVolume(float volume) {
  World::current().system<AudioSystem>().setVolume(volume);
}

void AudioSystem::setVolume(float v) {
  listenerVolume_ = std::clamp(v, 0.0f, 1.0f);
}

void AudioSystem::setEffectsVolume(float v) {
  effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
}

bool AudioSystem::listenerPresent() const {
  for (auto& l : listeners_)
    if (l.get()) return true;
  return false;
}

float AudioSystem::effectiveVolume(const Voice& v) const {
  const AudioSource* s = v.source.get();
  if (!s || s->mute || !listenerPresent()) return 0.0f;
  return listenerVolume_ * effectsVolume_ * std::clamp(s->volume, 0.0f, 1.0f) *
         std::clamp(v.volumeScale, 0.0f, 1.0f);
}

bool AudioSystem::finished(const Voice& v) const {
  if (v.loop) return false;
  const double length = v.clip ? v.clip->length : 0.0;
  return world_.unscaledTime() - v.startedAt + kTimeEpsilon >= length;
}

void AudioSystem::start(AudioSource& source, const Asset<AudioClip>& clip, bool oneShot, float volumeScale) {
  Voice v;
  v.id = nextId_++;
  v.source = &source;
  v.clip = clip;
  v.startedAt = world_.unscaledTime();
  v.oneShot = oneShot;
  v.loop = !oneShot && source.loop;
  v.volumeScale = volumeScale;
  v.volume = effectiveVolume(v);
  voices_.push_back(std::move(v));
  startedPending_.push_back(voices_.back().id);
}

void AudioSystem::end(size_t index) {
  endedPending_.push_back(voices_[index].id);
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
}

void AudioSystem::stopMain(const AudioSource& source) {
  for (size_t i = voices_.size(); i-- > 0;)
    if (!voices_[i].oneShot && voices_[i].source == &source) end(i);
}

void AudioSystem::stopAll(const AudioSource& source) {
  for (size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].source == &source) end(i);
}

bool AudioSystem::playing(const AudioSource& source) const {
  for (auto& v : voices_)
    if (v.source == &source && !finished(v)) return true;
  return false;
}

bool AudioSystem::playingMain(const AudioSource& source) const {
  for (auto& v : voices_)
    if (!v.oneShot && v.source == &source && !finished(v)) return true;
  return false;
}

void AudioSystem::listenerChanged(AudioListener& listener, bool enabled) {
  std::erase_if(listeners_, [&](const Ref<AudioListener>& l) { return !l.get() || l.get() == &listener; });
  if (enabled) listeners_.emplace_back(&listener);
}

void AudioSystem::endOfFrame() {
  for (size_t i = 0; i < voices_.size();) {
    if (!voices_[i].source.get() || finished(voices_[i])) {
      end(i);
    } else {
      voices_[i].volume = effectiveVolume(voices_[i]);
      ++i;
    }
  }
  startedPublished_ = std::move(startedPending_);
  endedPublished_ = std::move(endedPending_);
  startedPending_.clear();
  endedPending_.clear();
}

}  // namespace eng
