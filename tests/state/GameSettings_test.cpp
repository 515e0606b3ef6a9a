// The player's settings in the preference store: created with their defaults, kept when they are good,
// put back when a hand-edited store holds something out of range.
#include "state/GameSettings.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/TestWorld.h"

namespace {

using game::GameSettings;

// A bad value goes back to the default rather than to the nearest limit: a stored volume of 101
// becomes 80, not 100.
TEST(GameSettings, EnsureCreatesMissingKeysKeepsGoodValuesAndResetsOutOfRangeOnes) {
  struct Case {
    const char* key;
    // Empty means that the key is not in the store at all.
    std::optional<int> stored;
    int expected;
  };
  const Case cases[] = {
      {"musicVolume", std::nullopt, 80},
      {"effectsVolume", 0, 0},
      {"effectsVolume", 101, 80},
      {"cameraMode", 2, 2},
      {"cameraMode", -1, 0},
      {"graphicsQuality", std::nullopt, 1},
      {"showFrameRate", 0, 0},
      {"showFrameRate", 5, 1},
      {"steeringSensitivity", 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " stored "
                                    << (c.stored ? std::to_string(*c.stored) : "none"));
    // A new world for each case, so no stored value carries over to the next.
    test::TestWorld w;
    if (c.stored) w.prefs().setInt(c.key, *c.stored);
    GameSettings::ensure(w.prefs());
    EXPECT_EQ(w.prefs().getInt(c.key), c.expected);
    // Whichever key the case is about, ensure has to leave the whole set present.
    for (const GameSettings::Key& k : GameSettings::keys()) EXPECT_TRUE(w.prefs().hasKey(*k.name)) << *k.name;
    // Only a replaced value is logged, once; creating a missing key is silent.
    const bool reset = c.stored && *c.stored != c.expected;
    EXPECT_EQ(w.countLogged(std::string(c.key) + "="), reset ? 1 : 0);
  }
}

TEST(GameSettings, ReadsClampAndSetsStayInRange) {
  test::TempDir dir;
  eng::PreferenceStore store(dir.path());
  EXPECT_EQ(GameSettings::get(store, GameSettings::effectsVolume), 80) << "missing reads the default";
  store.setInt(GameSettings::musicVolume, 400);
  // Unlike ensure, get clamps what it reads: 400 comes back as 100, the top of the range.
  EXPECT_EQ(GameSettings::get(store, GameSettings::musicVolume), 100);
  GameSettings::set(store, GameSettings::cameraMode, 9);
  EXPECT_EQ(store.getInt(GameSettings::cameraMode), 2);
  GameSettings::set(store, GameSettings::steeringSensitivity, 0);
  // The sensitivity of 0 to 100 maps to a steering speed from 0.5 to 2, so the lowest setting
  // still steers.
  EXPECT_FLOAT_EQ(GameSettings::steeringSpeed(store), 0.5f);
  GameSettings::set(store, GameSettings::steeringSensitivity, 100);
  EXPECT_FLOAT_EQ(GameSettings::steeringSpeed(store), 2.0f);
}

}  // namespace
