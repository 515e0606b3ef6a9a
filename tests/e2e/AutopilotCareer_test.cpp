// A whole career from a fresh data folder, played by the autopilot: the consent question, the splash,
// the garage, then the ten levels in order through the completion dialog's Next, going back to the garage
// to buy a taxi whenever the cash allows; at the end the store holds exactly what the game paid.
#include <gtest/gtest.h>

#include <iostream>

#include "Story.h"
#include "engine/platform/PreferenceStore.h"
#include "state/Constants.h"
#include "support/Process.h"
#include "support/Sanitizers.h"
#include "support/TestWorld.h"

namespace {

TEST(AutopilotCareer, PlaysTheTenLevelsInOrderBuysATaxiAndTheStoreAddsUp) {
#ifdef CURBSIDE_ADDRESS_SANITIZER
  // Most of an hour of game time: the soak plays levels back to back under the sanitizer instead.
  GTEST_SKIP() << "played in the normal build";
#endif
  test::TempDir data;
  auto r = test::runGame(
      {"--headless", "--autopilot", "--career", "--seed", "4", "--data-dir", data.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  e2e::Story story = e2e::readStory(r.out);
  EXPECT_TRUE(story.consent);
  EXPECT_TRUE(story.careerComplete);
  ASSERT_EQ(story.levels.size(), 10u) << r.out;
  for (int i = 0; i < 10; ++i) {
    const e2e::StoryLevel& l = story.levels[static_cast<size_t>(i)];
    std::cout << e2e::summary(l) << "\n";
    EXPECT_EQ(l.level, i + 1);
    EXPECT_TRUE(l.completed) << l.failure;
    EXPECT_TRUE(l.unlocked);
  }
  // The cash bought at least one taxi on the way, and the next levels were driven in it.
  ASSERT_FALSE(story.purchases.empty()) << r.out;
  EXPECT_GT(story.levels.back().taxi, 0);

  eng::PreferenceStore store(data.path());
  int spent = 0;
  for (int p : story.purchases) spent += p;
  EXPECT_EQ(store.getInt(game::Constants::totalCoins), story.fares() + story.rewards() - spent);
  EXPECT_EQ(store.getInt(game::Constants::LastLevelUnLock), 10);
  EXPECT_EQ(store.getInt(game::Constants::gamePlayTime), 10);
  EXPECT_EQ(store.getInt(game::PrefKeys::GDPRPolicy), 1);
  // Every taxi a level was driven in is owned (the career may skip a model for a better one).
  for (const e2e::StoryLevel& l : story.levels) {
    if (l.taxi > 0) {
      EXPECT_EQ(store.getInt(game::PrefKeys::ownedTaxi(l.taxi)), 1) << "taxi " << l.taxi;
    }
  }
}

}  // namespace
