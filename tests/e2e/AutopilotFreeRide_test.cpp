// The autopilot plays free ride as a process: it exits 0 after the rides asked for, and the store then
// holds their count and cash.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/PreferenceStore.h"
#include "state/Constants.h"
#include "state/FreeRideStats.h"
#include "support/Process.h"
#include "support/TestWorld.h"

TEST(AutopilotFreeRide, ExitsAfterTheRidesAskedForWithTheirTotalsStored) {
  test::TempDir data;
  {
    eng::PreferenceStore store(data.path());
    store.setInt(game::PrefKeys::GDPRPolicy, 1);
    ASSERT_TRUE(store.flush());
  }
  auto r = test::runGame({"--headless", "--autopilot", "--free-ride", "--rides", "2", "--scene", "GamePlay",
                          "--seed", "3", "--data-dir", data.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("ride 2 delivered"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("ride 3 delivered"), std::string::npos) << r.out;
  eng::PreferenceStore store(data.path());
  EXPECT_EQ(store.getInt(game::FreeRideStats::kRides), 2);
  EXPECT_GT(store.getInt(game::FreeRideStats::kEarnings), 0);
  EXPECT_EQ(store.getInt(game::Constants::totalCoins), store.getInt(game::FreeRideStats::kEarnings));
  EXPECT_EQ(store.getInt(game::FreeRideStats::kBestStreak), 2);
}
