/*
 * Keeps the clock and gain of the music. play() and stop() set what comes next and the fade rate,
 * and tick() lowers the gain until startNext() swaps the waiting track in. The serial moves on at
 * each start and each end, which is how a reader of it notices the change.
 */
#include "engine/media/MusicSystem.h"

#include <algorithm>

namespace eng {

void MusicSystem::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void MusicSystem::play(const Asset<MusicTrack>& track, float fadeSeconds) {
  if (!track) return;
  if (current_ == track) {
    // Fading out towards something else: keep this one after all.
    next_ = {};
    fadingOut_ = false;
    return;
  }
  if (fadingOut_ && next_ == track) return;
  next_ = track;
  if (!current_ || fadeSeconds <= 0.0f) {
    startNext();
    return;
  }
  fadingOut_ = true;
  // The rate is for a full fade: called again at fade 0.5 with 2 seconds, silence is 1 second
  // away.
  fadeRate_ = 1.0f / fadeSeconds;
}

void MusicSystem::stop(float fadeSeconds) {
  next_ = {};
  if (!current_) return;
  if (fadeSeconds <= 0.0f) {
    startNext();
    return;
  }
  fadingOut_ = true;
  fadeRate_ = 1.0f / fadeSeconds;
}

// With next_ empty, as stop() leaves it, this ends in silence.
void MusicSystem::startNext() {
  current_ = next_;
  next_ = {};
  fadingOut_ = false;
  fade_ = 1.0f;
  position_ = played_ = 0.0;
  loops_ = 0;
  ++serial_;
}

void MusicSystem::endOfFrame() {
  tick(world_.unscaledDeltaTime());
}

void MusicSystem::tick(double dt) {
  if (paused_ || dt <= 0.0) return;
  const float step = static_cast<float>(dt);
  const float duckTarget = ducked_ ? kDuckGain : 1.0f;
  const float duckRate = (1.0f - kDuckGain) / kDuckSeconds;
  duck_ = duck_ < duckTarget ? std::min(duckTarget, duck_ + duckRate * step)
                             : std::max(duckTarget, duck_ - duckRate * step);
  // Ducking has already moved by now, so it carries on in silence too.
  if (!current_) return;
  if (fadingOut_) {
    fade_ = std::max(0.0f, fade_ - fadeRate_ * step);
    if (fade_ == 0.0f) {
      startNext();
      return;
    }
  } else if (fade_ < 1.0f) {
    fade_ = std::min(1.0f, fade_ + fadeRate_ * step);
  }
  const MusicTrack& t = *current_.get();
  position_ += dt;
  played_ += dt;
  if (t.loops()) {
    const double end = t.loopEndSeconds(), length = end - t.loopStartSeconds();
    // One long step can pass the end more than once: with a loop from 2 to 6 s, position 15
    // becomes 11, 7, then 3, and counts three passes.
    while (position_ >= end) {
      position_ -= length;
      ++loops_;
    }
  } else if (position_ >= t.length()) {
    current_ = {};
    ++serial_;
  }
}

}  // namespace eng
