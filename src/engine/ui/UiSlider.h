#pragma once
// UiSlider: a bar with a value between minValue and maxValue. Every value set is clamped to the range
// (and rounded with wholeNumbers), so adding small steps lands on maxValue exactly, never past it. The
// value given in a scene file is clamped when the slider wakes.
#include "engine/core/Component.h"

namespace eng {

template <class T>
class Type;

class UiSlider : public Component {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;

  static void describe(Type<UiSlider>& t);

  float value() const;  // clamped to the current range
  void setValue(float v);
  // Where the value sits in the range, 0..1 (0 for an empty range).
  float normalizedValue() const;

  void wake() override;

 private:
  float clamped(float v) const;
  float value_ = 0.0f;
};

}  // namespace eng
