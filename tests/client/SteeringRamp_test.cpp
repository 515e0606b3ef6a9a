// Keyboard steering turns in over the steering time, comes back over the centring time, and crosses
// through the centre when the other key is pressed, instead of jumping between full locks.
#include "client/SteeringRamp.h"

#include <gtest/gtest.h>

namespace {

float run(client::SteeringRamp& r, int direction, float seconds) {
  const float dt = 0.0025f;
  for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) r.update(direction, dt);
  return r.value();
}

TEST(SteeringRamp, TurnsInAndBackOverItsTimes) {
  client::SteeringRamp r(0.3f, 0.15f);
  EXPECT_NEAR(run(r, 1, 0.15f), 0.5f, 1e-4f);  // half way after half the steering time
  EXPECT_NEAR(run(r, 1, 0.15f), 1.0f, 1e-4f);
  EXPECT_NEAR(run(r, 1, 1.0f), 1.0f, 1e-6f);  // never past full lock
  EXPECT_NEAR(run(r, 0, 0.075f), 0.5f, 1e-4f);
  EXPECT_NEAR(run(r, 0, 0.5f), 0.0f, 1e-6f);  // and rests in the middle
}

TEST(SteeringRamp, TheOtherKeyComesBackThroughTheCentreWithinOneFrame) {
  client::SteeringRamp r(0.3f, 0.15f);
  run(r, -1, 1.0f);
  // 0.1 s: back to the centre in 0.15 s would need longer, so it is still left of the centre.
  EXPECT_NEAR(run(r, 1, 0.1f), -1.0f + 0.1f / 0.15f, 1e-4f);
  // One long frame both crosses the centre and turns out the other way.
  r.reset();
  run(r, -1, 1.0f);
  r.update(1, 0.15f + 0.15f);
  EXPECT_NEAR(r.value(), 0.5f, 1e-4f);
}

TEST(SteeringRamp, ZeroTimesJumpAtOnce) {
  client::SteeringRamp r(0.0f, 0.0f);
  EXPECT_EQ(r.update(-1, 0.016f), -1.0f);
  EXPECT_EQ(r.update(0, 0.016f), 0.0f);
  EXPECT_EQ(r.update(1, 0.0f), 0.0f);  // no time, no change
}

}  // namespace
