// The engine's revs, gears and load behind its sound, the crossfade of its loops, and when the tyres
// squeal.
#include <gtest/gtest.h>

#include <cmath>

#include "client/EngineRevs.h"
#include "client/SoundMixer.h"

namespace {

using client::EngineRevs;

TEST(EngineRevs, FullThrottleClimbsThroughTheGearsAndEasingOffComesBackDown) {
  EngineRevs e;
  // A gear is appended only when it changes, so hunting between two gears would show up as extra
  // entries such as 1, 2, 1, 2.
  std::vector<int> gears{1};
  bool loadDippedAtAShift = false;
  // 1500 steps of 1/60 s, each 0.08 km/h faster than the last.
  for (int i = 0; i < 60 * 25; ++i) {  // 0 to 120 km/h over 25 s
    const float speed = 120.0f * static_cast<float>(i) / (60 * 25);
    e.update(speed, 1.0f, 1.0f / 60);
    if (e.gear() != gears.back()) gears.push_back(e.gear());
    // The throttle stays at 1 all the way up, so a low load in mid-shift shows the drive being cut
    // for the change.
    if (e.shifting() && e.load() < 0.5f) loadDippedAtAShift = true;
    ASSERT_GE(e.rpm(), EngineRevs::kIdleRpm - 1.0f);
    ASSERT_LE(e.rpm(), 6500.0f);
  }
  EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(loadDippedAtAShift);
  EXPECT_GT(e.load(), 0.9f);
  for (int i = 0; i < 60 * 25; ++i)
    e.update(120.0f * (1.0f - static_cast<float>(i) / (60 * 25)), 0.0f, 1.0f / 60);
  EXPECT_EQ(e.gear(), 1);
  EXPECT_LT(e.load(), 0.05f);
  // The last step is still at 0.08 km/h, and the revs only need to have settled near idle.
  EXPECT_NEAR(e.rpm(), EngineRevs::kIdleRpm, 50.0f);
}

TEST(EngineRevs, AtAStandstillTheThrottleRevsTheEngineFreely) {
  EngineRevs e;
  // One second at full throttle with the car standing, so the revs cannot come from road speed.
  for (int i = 0; i < 60; ++i) e.update(0.0f, 1.0f, 1.0f / 60);
  EXPECT_GT(e.rpm(), 3000.0f);
  EXPECT_EQ(e.gear(), 1);
}

TEST(EngineRevs, LoopsCrossfadeByRevsAndLoad) {
  struct Case {
    float speed, throttle;  // held until the engine settles
  };
  const Case cases[] = {{0, 0}, {0, 1}, {10, 0.5f}, {30, 1}, {50, 0}, {80, 0.3f}, {115, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " km/h, throttle " << c.throttle);
    EngineRevs e;
    // Ten seconds at constant input, long enough for revs, gear and load to settle.
    for (int i = 0; i < 600; ++i) e.update(c.speed, c.throttle, 1.0f / 60);
    const EngineRevs::Layers l = e.layers();
    float power = 0.0f, onPower = 0.0f;
    // Layers come in pairs, one pair to each recorded point: i / 2 is the point, even i the
    // on-load loop and odd i the off-load one.
    for (size_t i = 0; i < l.size(); ++i) {
      power += l[i].gain * l[i].gain;
      if (i % 2 == 0) onPower += l[i].gain * l[i].gain;
      EXPECT_NEAR(l[i].rate, e.rpm() / EngineRevs::kLayerRpm[i / 2], 1e-3);
      // Only the two recorded points either side of the revs sound.
      const float below = i / 2 == 0 ? 0.0f : EngineRevs::kLayerRpm[i / 2 - 1];
      // The top point has no upper neighbour, so 1e9 keeps it from ever being expected silent on
      // that side.
      const float above = i / 2 == 2 ? 1e9f : EngineRevs::kLayerRpm[i / 2 + 1];
      if (e.rpm() <= below || e.rpm() >= above) {
        EXPECT_EQ(l[i].gain, 0.0f);
      }
    }
    EXPECT_NEAR(power, 1.0f, 1e-3);  // equal power whatever the mix
    // The on-load loops carry a share of the power equal to the load: at load 0.25 their squared
    // gains add up to 0.25.
    EXPECT_NEAR(onPower, e.load(), 1e-3);
  }
}

TEST(SoundMixer, TyresSquealWhenSlidingBrakingHardOrLockedAtSpeed) {
  struct Case {
    float speed, lateral, brake;
    bool handBrake;
    bool squeals;
  };
  // Slip or braking alone is not enough: 6 m/s sideways is silent at 8 km/h, and a locked hand
  // brake squeals at 40 but not at 15.
  const Case cases[] = {
      {60, 0.5f, 0, false, false}, {60, 5, 0, false, true}, {8, 6, 0, false, false}, {70, 0, 1, false, true},
      {25, 0, 1, false, false},    {40, 0, 0, true, true},  {15, 0, 0, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(client::SoundMixer::squealAmount(c.speed, c.lateral, c.brake, c.handBrake) > 0.0f, c.squeals)
        << c.speed << " km/h, " << c.lateral << " m/s sideways, brake " << c.brake << ", hand brake "
        << c.handBrake;
}

}  // namespace
