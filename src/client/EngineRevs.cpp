#include "client/EngineRevs.h"

#include <algorithm>
#include <cmath>

namespace client {

void EngineRevs::update(float speedKmh, float throttle, float dt) {
  const float speed = std::max(0.0f, speedKmh);
  throttle = std::clamp(throttle, 0.0f, 1.0f);
  shiftLeft_ = std::max(0.0f, shiftLeft_ - dt);
  auto geared = [&](int g) { return speed * kRpmPerKmh[static_cast<size_t>(g - 1)]; };
  if (!shifting()) {
    if (gear_ < kGears && geared(gear_) >= kShiftUpRpm) {
      ++gear_;
      shiftLeft_ = kShiftSeconds;
    } else if (gear_ > 1 && geared(gear_) < kShiftDownRpm && geared(gear_ - 1) < kShiftUpRpm * 0.9f) {
      --gear_;
      shiftLeft_ = kShiftSeconds * 0.6f;
    }
  }
  // At a crawl the clutch slips: the throttle revs the engine on top of what the wheels would turn.
  const float freeRev = gear_ == 1 ? throttle * 2600.0f * std::clamp(1.0f - speed / 25.0f, 0.0f, 1.0f) : 0.0f;
  const float target = std::clamp(std::max(kIdleRpm, geared(gear_)) + freeRev, kIdleRpm, 6500.0f);
  // The revs follow quickly, but not at once: a shift is heard as a fall over a few hundredths.
  const float k = std::clamp(dt * (shifting() ? 9.0f : 14.0f), 0.0f, 1.0f);
  rpm_ += (target - rpm_) * k;
  const float wantLoad = shifting() ? 0.0f : throttle;
  load_ += (wantLoad - load_) * std::clamp(dt * 10.0f, 0.0f, 1.0f);
}

EngineRevs::Layers EngineRevs::layers() const {
  Layers out;
  // Where the revs sit between the recorded points, as a crossfade.
  std::array<float, 3> revGain{0.0f, 0.0f, 0.0f};
  if (rpm_ <= kLayerRpm[0]) {
    revGain[0] = 1.0f;
  } else if (rpm_ >= kLayerRpm[2]) {
    revGain[2] = 1.0f;
  } else {
    const size_t i = rpm_ < kLayerRpm[1] ? 0 : 1;
    const float t = (rpm_ - kLayerRpm[i]) / (kLayerRpm[i + 1] - kLayerRpm[i]);
    revGain[i] = std::cos(t * 1.5707964f);
    revGain[i + 1] = std::sin(t * 1.5707964f);
  }
  const float on = std::sqrt(load_), off = std::sqrt(1.0f - load_);
  for (size_t i = 0; i < 3; ++i) {
    const float rate = rpm_ / kLayerRpm[i];
    out[2 * i] = {revGain[i] * on, rate};
    out[2 * i + 1] = {revGain[i] * off, rate};
  }
  return out;
}

}  // namespace client
