/*
 * Keeps a slider's stored number within its range by passing it through one clamp on each write
 * and again on each read, so limits changed after the last write still bound what callers see.
 */
#include "engine/ui/UiSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Describe.h"

namespace eng {

void UiSlider::describe(Type<UiSlider>& t) {
  t.field("minValue", &UiSlider::minValue);
  t.field("maxValue", &UiSlider::maxValue);
  t.field("wholeNumbers", &UiSlider::wholeNumbers);
  t.field("interactable", &UiSlider::interactable);
  t.field("value", &UiSlider::value_);
  t.op("setValue", &UiSlider::setValue);
}

float UiSlider::clamped(float v) const {
  // A range given the wrong way round still bounds the value instead of breaking the clamp.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // Rounding goes first, so it cannot carry the value past a limit.
  if (wholeNumbers) v = std::round(v);
  return std::clamp(v, lo, hi);
}

float UiSlider::value() const {
  return clamped(value_);
}

void UiSlider::setValue(float v) {
  value_ = clamped(v);
}

float UiSlider::normalizedValue() const {
  // The span keeps its sign: for a range of 10 to 0, value 4 gives (4 - 10) / -10 = 0.6.
  const float span = maxValue - minValue;
  return span == 0.0f ? 0.0f : (value() - minValue) / span;
}

void UiSlider::wake() {
  value_ = clamped(value_);
}

}  // namespace eng
