// The game binary plays the first level of the real level scene from a script: the first call, its job
// driven into both bays, the completion dialog, and what the store holds afterwards.
#include <gtest/gtest.h>

#include "engine/platform/PreferenceStore.h"
#include "support/Process.h"
#include "support/TestWorld.h"

namespace {

TEST(FirstShift, AScriptedShiftCompletesTheFirstLevelAndStoresItsRewards) {
  test::TempDir data;
  auto run = test::runGame({"--headless", "--scene", "GamePlay", "--level", "0", "--taxi", "0", "--seed",
                            "11", "--data-dir", data.path().string(), "--script",
                            std::string(CURBSIDE_TEST_DIR) + "/level/scripts/first-shift.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* step : {"first call taken", "parked in the pick-up bay", "boarded",
                           "parked in the drop-off bay", "level complete"})
    EXPECT_NE(run.err.find(step), std::string::npos) << step << "\n" << run.err;

  eng::PreferenceStore store(data.path());
  EXPECT_GE(store.getInt("totalCoins"), 500 + 5000);  // the first level's one fare and its reward
  EXPECT_LE(store.getInt("totalCoins"), 999 + 9999);
  EXPECT_EQ(store.getInt("LastLevelUnLock"), 1);
  EXPECT_EQ(store.getInt("gamePlayTime"), 1);
  EXPECT_EQ(store.getInt("rateGame"), 0);
}

}  // namespace
