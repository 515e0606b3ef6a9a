#include "client/render/DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace client {

void DynamicResolution::frame(double seconds) {
  // A stall (a scene load, a window drag) says nothing about the drawing.
  seconds = std::min(seconds, budget_ * 4.0);
  average_ = frames_ == 0 ? seconds : average_ * 0.85 + seconds * 0.15;
  ++frames_;
  if (frames_ < 8) return;
  float next = scale_;
  if (average_ > budget_ * 1.04) {
    next = scale_ * static_cast<float>(std::sqrt(budget_ / average_));
    next = std::max(next, scale_ - 0.15f);
  } else if (average_ < budget_ * 0.78 && frames_ >= 30) {
    next = scale_ + 0.05f;
  }
  next = std::clamp(std::floor(next * 20.0f + 0.5f) / 20.0f, floor_, 1.0f);
  if (next != scale_) {
    scale_ = next;
    frames_ = 0;
  }
}

}  // namespace client
