// Sliders clamp every value they are given, so small steps land exactly on the maximum.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/UiSlider.h"
#include "support/TestWorld.h"

namespace {

struct SliderCase {
  float min, max;
  bool whole;
  float set, expected;
};

TEST(UiSlider, EverySetIsClampedToTheRange) {
  const SliderCase cases[] = {
      {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.7f, 1.0f},
      {0, 1, false, -3, 0.0f},     {2, 8, true, 4.6f, 5.0f},
      {2, 8, true, 99, 8.0f},      {5, 1, false, 0, 1.0f},  // range given backwards
  };
  for (const auto& c : cases) {
    eng::UiSlider s;
    s.minValue = c.min;
    s.maxValue = c.max;
    s.wholeNumbers = c.whole;
    s.setValue(c.set);
    EXPECT_EQ(s.value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
  }
}

TEST(UiSlider, BarFilledByFrameStepsEndsExactlyOnItsMaximum) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "Bar", "components": [{"type": "UiSlider", "value": 5}]}]})");
  auto& bar = w.get<eng::UiSlider>("/Bar");
  EXPECT_EQ(bar.value(), 1.0f);  // the file's value is clamped too
  bar.setValue(0);
  int frames = 0;
  while (bar.value() != 1.0f && frames < 1000) {
    w.frames(1);
    bar.setValue(bar.value() + eng::Time::deltaTime() * 0.1f);
    ++frames;
  }
  EXPECT_EQ(bar.value(), 1.0f);
  EXPECT_NEAR(frames, 600, 1);  // ten seconds of 1/60 s frames
}

}  // namespace
