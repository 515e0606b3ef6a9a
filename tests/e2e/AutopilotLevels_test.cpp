// Every level is won by the autopilot with every taxi, for several seeds, with all city life on: each job
// within its countdown, and the store then holds the fares, the completion reward and the unlock.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <tuple>

#include "Story.h"
#include "engine/platform/PreferenceStore.h"
#include "state/Constants.h"
#include "support/Process.h"
#include "support/Sanitizers.h"
#include "support/TestWorld.h"

namespace {

using Run = std::tuple<int, int, int>;  // level (from 0), taxi, seed

class EveryLevel : public ::testing::TestWithParam<Run> {};

TEST_P(EveryLevel, IsWonWithinItsCountdownAndPaid) {
  auto [level, taxi, seed] = GetParam();
#ifdef CURBSIDE_ADDRESS_SANITIZER
  // Under the sanitizer every level is still played, with the first taxi and seed.
  if (taxi != 0 || seed != 1) GTEST_SKIP() << "played in the normal build";
#endif
  test::TempDir data;
  // The level is the highest one unlocked, so that winning it unlocks the next. The consent question was
  // answered before, as by a returning player: these runs are about the level, and answering it first
  // would put off every later press and so meet the city's life at other moments.
  {
    eng::PreferenceStore store(data.path());
    store.setInt(game::Constants::LastLevelUnLock, level);
    store.setInt(game::PrefKeys::GDPRPolicy, 1);
    ASSERT_TRUE(store.flush());
  }
  auto r = test::runGame({"--headless", "--autopilot", "--scene", "GamePlay", "--level",
                          std::to_string(level), "--taxi", std::to_string(taxi), "--seed",
                          std::to_string(seed), "--data-dir", data.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  e2e::Story story = e2e::readStory(r.out);
  ASSERT_EQ(story.levels.size(), 1u) << r.out;
  const e2e::StoryLevel& won = story.levels.front();
  std::cout << e2e::summary(won) << " (seed " << seed << ")\n";
  ASSERT_TRUE(won.completed) << r.out;
  EXPECT_EQ(won.level, level + 1);
  EXPECT_EQ(won.taxi, taxi);
  ASSERT_FALSE(won.jobs.empty());
  for (const auto& job : won.jobs) {
    EXPECT_LT(job.used, job.countdown) << r.out;
    EXPECT_GE(job.countdown, 300);
    EXPECT_LE(job.countdown, 360);
    EXPECT_GE(job.fare, 500);
    EXPECT_LE(job.fare, 999);
  }
  EXPECT_GE(won.reward, 5000);
  EXPECT_LE(won.reward, 9999);
  EXPECT_TRUE(won.unlocked);

  eng::PreferenceStore store(data.path());
  EXPECT_EQ(store.getInt(game::Constants::totalCoins), story.fares() + won.reward);
  EXPECT_EQ(store.getInt(game::Constants::LastLevelUnLock), level + 1);
  EXPECT_EQ(store.getInt(game::Constants::gamePlayTime), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel,
                         ::testing::Combine(::testing::Range(0, 10), ::testing::Range(0, 4),
                                            ::testing::Values(1, 2, 3)),
                         [](const auto& info) {
                           return "Level" + std::to_string(std::get<0>(info.param) + 1) + "Taxi" +
                                  std::to_string(std::get<1>(info.param)) + "Seed" +
                                  std::to_string(std::get<2>(info.param));
                         });

}  // namespace
