// The whole front end as a new player meets it, run as the game itself: launch, consent, splash, main
// menu, garage, level selection, a level, and home again.
#include <gtest/gtest.h>

#include "support/Process.h"
#include "support/TestWorld.h"

TEST(NewPlayer, GoesFromLaunchToALevelAndHomeByClicksAlone) {
  test::TempDir data;
  auto run = test::runGame({"--headless", "--seed", "11", "--data-dir", data.path().string(), "--script",
                            std::string(CURBSIDE_TEST_DIR) + "/frontend/scripts/new_player.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("error: "), std::string::npos) << run.err;
}

TEST(NewPlayer, GoesFromLaunchToLevelOneWithTheKeyboardAlone) {
  test::TempDir data;
  auto run = test::runGame({"--headless", "--seed", "11", "--data-dir", data.path().string(), "--script",
                            std::string(CURBSIDE_TEST_DIR) + "/frontend/scripts/keys_only.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("error: "), std::string::npos) << run.err;
}
