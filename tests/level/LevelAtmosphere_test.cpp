// The level's weather and hour: the played level's entries become the current atmosphere and set the
// road's grip; a list too short for the level is one scene error; leaving the scene is a dry noon again.
#include "level/LevelAtmosphere.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

using game::Atmosphere;
using game::TimeOfDay;
using game::Weather;

const char* kScene = R"({"objects": [{"name": "Atmosphere", "components": [
    {"type": "LevelAtmosphere", "weather": ["rain", "fog", "overcast"], "time": ["morning", "night"]}]}]})";

struct Case {
  int level;
  Atmosphere expected;
  float grip;
  std::string error;  // logged when the scene's lists do not reach the level
};

class LevelAtmosphereTest : public ::testing::TestWithParam<Case> {};

TEST_P(LevelAtmosphereTest, ThePlayedLevelsEntriesAreTheAtmosphereAndSetTheGrip) {
  const Case& c = GetParam();
  test::TestWorld w;
  game::Constants::level = c.level;
  w.load(kScene);
  w.frames(1);
  EXPECT_EQ(game::LevelAtmosphere::current(), c.expected);
  EXPECT_FLOAT_EQ(w->system<eng::PhysicsWorld>().roadGrip(), c.grip);
  if (c.error.empty()) {
    EXPECT_TRUE(w.errors().empty());
  } else {
    EXPECT_TRUE(w.logged(c.error)) << c.error;
  }
  // Out of the level the road is dry and the sky a clear noon again.
  w.load(R"({"objects": [{"name": "Menu"}]})");
  w.frames(1);
  EXPECT_EQ(game::LevelAtmosphere::current(), Atmosphere{});
  EXPECT_FLOAT_EQ(w->system<eng::PhysicsWorld>().roadGrip(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelAtmosphereTest,
    ::testing::Values(Case{0, {Weather::Rain, TimeOfDay::Morning}, Atmosphere::kWetGrip, ""},
                      Case{1, {Weather::Fog, TimeOfDay::Night}, 1.0f, ""},
                      Case{2,
                           {Weather::Overcast, TimeOfDay::Noon},
                           1.0f,
                           "/Atmosphere: LevelAtmosphere.time has no entry 2 (it holds 2)"},
                      Case{5, {}, 1.0f, "/Atmosphere: LevelAtmosphere.weather has no entry 5 (it holds 3)"}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
