// What the weather and the hour hand the renderer: lamps, windows and headlights on after dark and off
// by day, no sharp sun shadows under clouds or at night, rain and wet roads only in the rain, a short
// view in fog, and a clear noon that looks as the city always did.
#include "client/render/AtmosphereLook.h"

#include <gtest/gtest.h>

namespace {

using client::AtmosphereLook;
using game::Atmosphere;
using game::TimeOfDay;
using game::Weather;

const glm::vec3 kSky{0.5f, 0.7f, 0.95f};

float brightness(glm::vec3 c) {
  return c.x + c.y + c.z;
}

TEST(AtmosphereLook, LampsWindowsAndHeadlightsAreOnAfterDarkAndOffByDay) {
  struct Case {
    TimeOfDay time;
    bool dark;
  };
  const AtmosphereLook noon = AtmosphereLook::of({Weather::Clear, TimeOfDay::Noon}, kSky, 0.0f);
  for (const Case c : {Case{TimeOfDay::Morning, false}, Case{TimeOfDay::Noon, false},
                       Case{TimeOfDay::Dusk, true}, Case{TimeOfDay::Night, true}})
    for (Weather w : {Weather::Clear, Weather::Overcast, Weather::Rain, Weather::Fog}) {
      const AtmosphereLook l = AtmosphereLook::of({w, c.time}, kSky, 0.0f);
      SCOPED_TRACE(static_cast<int>(c.time) * 10 + static_cast<int>(w));
      EXPECT_EQ(l.headlights, c.dark);
      EXPECT_EQ(brightness(l.headlightColor) > 1.0f, c.dark);
      EXPECT_EQ(l.emissive > 1.3f, c.dark);
      EXPECT_EQ(l.windowsLit > noon.windowsLit * 2.0f, c.dark);
    }
  const AtmosphereLook night = AtmosphereLook::of({Weather::Clear, TimeOfDay::Night}, kSky, 0.0f);
  EXPECT_LT(brightness(night.sunColor), brightness(noon.sunColor) * 0.2f);
  EXPECT_LT(brightness(night.skyAmbient), brightness(noon.skyAmbient) * 0.3f);
  EXPECT_FALSE(night.shadowMap);
}

TEST(AtmosphereLook, CloudsRainAndFogTakeTheSunsShadowsAndOnlyRainFallsAndWetsTheRoad) {
  for (TimeOfDay t : {TimeOfDay::Morning, TimeOfDay::Noon, TimeOfDay::Dusk}) {
    const AtmosphereLook clear = AtmosphereLook::of({Weather::Clear, t}, kSky, 0.0f);
    EXPECT_TRUE(clear.shadowMap);
    EXPECT_TRUE(clear.sunDisc);
    EXPECT_EQ(clear.rain, 0.0f);
    EXPECT_EQ(clear.wet, 0.0f);
    for (Weather w : {Weather::Overcast, Weather::Rain, Weather::Fog}) {
      const AtmosphereLook l = AtmosphereLook::of({w, t}, kSky, 0.0f);
      SCOPED_TRACE(static_cast<int>(t) * 10 + static_cast<int>(w));
      EXPECT_FALSE(l.shadowMap);
      EXPECT_FALSE(l.sunDisc);
      EXPECT_LT(brightness(l.sunColor), brightness(clear.sunColor) * 0.35f);
      EXPECT_EQ(l.rain > 0.0f, w == Weather::Rain);
      EXPECT_LE(l.fogEnd, w == Weather::Overcast ? 1.0f : 0.5f);
    }
    const AtmosphereLook rain = AtmosphereLook::of({Weather::Rain, t}, kSky, 0.0f);
    EXPECT_EQ(rain.wet, 1.0f);
    EXPECT_LT(brightness(rain.zenith), brightness(clear.zenith));
    const AtmosphereLook fog = AtmosphereLook::of({Weather::Fog, t}, kSky, 0.0f);
    EXPECT_LT(fog.fogEnd, rain.fogEnd);  // fog closes the view in more than rain
    EXPECT_EQ(fog.zenith, fog.horizon);  // one grey all round
  }
}

TEST(AtmosphereLook, AClearNoonIsTheCityAsItWasAndTheSkysTurnMovesTheSun) {
  const AtmosphereLook l = AtmosphereLook::of({}, kSky, 0.0f);
  EXPECT_EQ(l.sunColor, glm::vec3(2.3f, 2.1f, 1.8f));
  EXPECT_NEAR(l.sunDir.y, std::sin(glm::radians(42.0f)), 1e-5f);
  EXPECT_EQ(l.emissive, 1.0f);
  EXPECT_EQ(l.fogStart, 0.3f);
  EXPECT_EQ(l.fogEnd, 1.0f);
  const glm::vec3 zenith = kSky * glm::vec3(0.72f, 0.82f, 0.98f);
  EXPECT_NEAR(glm::distance(l.zenith, zenith * zenith), 0.0f, 1e-6f);
  const AtmosphereLook turned = AtmosphereLook::of({}, kSky, glm::radians(90.0f));
  EXPECT_NEAR(turned.sunDir.y, l.sunDir.y, 1e-6f);
  EXPECT_GT(glm::distance(turned.sunDir, l.sunDir), 0.5f);
}

}  // namespace
