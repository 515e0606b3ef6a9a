#include "client/SteeringRamp.h"

#include <algorithm>
#include <cmath>

namespace client {

namespace {
float rate(float seconds) {
  return seconds > 0.0f ? 1.0f / seconds : 1e9f;
}
}  // namespace

float SteeringRamp::update(int direction, float dt) {
  const float target = static_cast<float>(std::clamp(direction, -1, 1));
  if (dt <= 0.0f) return value_;
  float remaining = dt;
  // Coming back towards the centre (let go, or turning the other way) runs at the centring rate until the
  // centre is passed; from there the wheel turns out at the steering rate.
  if (value_ != 0.0f && (target == 0.0f || std::signbit(target) != std::signbit(value_))) {
    const float back = rate(centeringSeconds_) * remaining;
    if (back < std::fabs(value_)) {
      value_ -= std::copysign(back, value_);
      return value_;
    }
    remaining -= std::fabs(value_) / rate(centeringSeconds_);
    value_ = 0.0f;
  }
  if (target != 0.0f) {
    const float out = rate(steeringSeconds_) * remaining;
    value_ = target > 0 ? std::min(target, value_ + out) : std::max(target, value_ - out);
  }
  return value_;
}

}  // namespace client
