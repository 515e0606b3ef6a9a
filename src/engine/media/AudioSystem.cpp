/*
 * Keeps the list of sounding voices and works out, once a frame, how loud, from which side and
 * whether each is heard. start() appends a voice and the stop calls remove voices at once;
 * endOfFrame() drops those that have finished or lost their source, refreshes the rest from their
 * source and the listener, and lets cull() pick the audible ones. Ids of started and ended voices
 * gather in pending lists, which endOfFrame() publishes for one frame.
 */
#include "engine/media/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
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

AudioSystem::Ears AudioSystem::ears() const {
  for (auto& l : listeners_)
    if (const AudioListener* listener = l.get()) {
      const Transform& t = listener->object().transform();
      return Ears{t.position(), t.right(), t.forward()};
    }
  return Ears{};
}

AudioSystem::Placement AudioSystem::place(const Ears& ears, glm::vec3 at, float minDistance,
                                          float maxDistance) {
  Placement p;
  const glm::vec3 to = at - ears.position;
  p.distance = glm::length(to);
  const float near = std::max(minDistance, 0.01f);
  // Keeping far above near means the division below never has a zero divisor, even when
  // maxDistance is less than minDistance.
  const float far = std::max(maxDistance, near + 0.01f);
  if (p.distance >= far) {
    p.gain = 0.0f;
  } else if (p.distance > near) {
    // With near 4 and far 60, a sound at 32 has t = 28 / 56 = 0.5 and gain 4 / 32 * 0.75 = 0.094.
    // The squared term brings the gain to 0 at far without a jump.
    const float t = (p.distance - near) / (far - near);
    p.gain = near / p.distance * (1.0f - t * t);
  }
  // The side is read in the listener's own level: a sound straight above or below is in the middle.
  const float x = glm::dot(to, ears.right), z = glm::dot(to, ears.forward);
  const float flat = std::sqrt(x * x + z * z);
  if (flat > 1e-4f) {
    // Inside near the pan narrows towards the middle, so a source passing through the listener
    // does not flip sides: at distance 2 with near 4, spread is 0.5. Sounds behind lose up to a
    // fifth of their gain.
    const float spread = std::min(1.0f, p.distance / near);
    p.pan = x / flat * spread;
    if (z < 0.0f) p.gain *= 1.0f - 0.2f * spread * (-z / flat);
  }
  return p;
}

float AudioSystem::effectiveVolume(const Voice& v) const {
  const AudioSource* s = v.source.get();
  if (!s || s->mute || !listenerPresent()) return 0.0f;
  return listenerVolume_ * effectsVolume_ * std::clamp(s->volume, 0.0f, 1.0f) *
         std::clamp(v.volumeScale, 0.0f, 1.0f);
}

bool AudioSystem::finished(const Voice& v) const {
  if (v.loop) return false;
  // A voice without a clip counts as length 0 and so has finished at once.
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
  // Looping is fixed here; changing the source's loop later does not affect this voice.
  v.loop = !oneShot && source.loop;
  v.volumeScale = volumeScale;
  // The volume and distance must be set before cull() ranks the new voice.
  refresh(v, ears());
  voices_.push_back(std::move(v));
  // The id is read from the list because v has been moved from.
  startedPending_.push_back(voices_.back().id);
  cull();
}

void AudioSystem::refresh(Voice& v, const Ears& ears) const {
  v.volume = effectiveVolume(v);
  const AudioSource* s = v.source.get();
  v.spatial = s && s->spatial;
  v.pitch = s ? std::clamp(s->pitch, 0.25f, 4.0f) : 1.0f;
  if (!v.spatial) {
    v.pan = v.distance = 0.0f;
    return;
  }
  const Placement p = place(ears, s->object().transform().position(), s->minDistance, s->maxDistance);
  v.volume *= p.gain;
  v.pan = p.pan;
  v.distance = p.distance;
}

void AudioSystem::cull() {
  const size_t n = voices_.size();
  if (n <= static_cast<size_t>(voiceBudget_)) {
    for (auto& v : voices_) v.audible = true;
    return;
  }
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
  // Loudest first; of equally loud ones the nearest, then the one that started first, so that the choice
  // does not flicker between frames.
  const auto louder = [&](uint32_t a, uint32_t b) {
    const Voice &va = voices_[a], &vb = voices_[b];
    if (va.volume != vb.volume) return va.volume > vb.volume;
    if (va.distance != vb.distance) return va.distance < vb.distance;
    return va.id < vb.id;
  };
  const auto keep = order_.begin() + voiceBudget_;
  // Only the split matters, not full order: the first voiceBudget_ entries are the loudest. The
  // early return above ensures that keep lies inside the list.
  std::nth_element(order_.begin(), keep, order_.end(), louder);
  for (auto it = order_.begin(); it != order_.end(); ++it) voices_[*it].audible = it < keep;
}

void AudioSystem::end(size_t index) {
  endedPending_.push_back(voices_[index].id);
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
}

void AudioSystem::stopMain(const AudioSource& source) {
  // Counting down keeps the remaining indexes valid while end() erases.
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
  // Dropping the old entry first prevents duplicates; a listener enabled again goes to the back,
  // and ears() uses the first live one.
  std::erase_if(listeners_, [&](const Ref<AudioListener>& l) { return !l.get() || l.get() == &listener; });
  if (enabled) listeners_.emplace_back(&listener);
}

void AudioSystem::endOfFrame() {
  const Ears heard = ears();
  for (size_t i = 0; i < voices_.size();) {
    if (!voices_[i].source.get() || finished(voices_[i])) {
      // The next voice moves into this index, so i stays put.
      end(i);
    } else {
      refresh(voices_[i], heard);
      ++i;
    }
  }
  cull();
  startedPublished_ = std::move(startedPending_);
  endedPublished_ = std::move(endedPending_);
  startedPending_.clear();
  endedPending_.clear();
}

}  // namespace eng
