/*
 * Checks how a finished level is rated and remembered: stars from the time and a clean run, the
 * best time and star count kept in the preference store, and the short text made from them.
 * Completing a level compares the new run with what is stored, so the tests run against a real
 * store in a temporary folder.
 */
#include "state/LevelRecords.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/platform/PreferenceStore.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

// Seconds for three, two and one star, each limit included: 60 still earns three, 61 only two.
constexpr std::array<int, 3> kLimits = {60, 90, 120};

TEST(LevelRecords, StarsFollowTheLevelsLimitsAndThreeNeedACleanRun) {
  struct Case {
    int seconds;
    bool clean;
    int stars;
  };
  for (const Case& c : {Case{45, true, 3}, Case{60, true, 3}, Case{60, false, 2}, Case{61, true, 2},
                        Case{90, false, 2}, Case{91, true, 1}, Case{120, true, 1}, Case{121, true, 0}})
    EXPECT_EQ(game::LevelRecords::starsFor(c.seconds, c.clean, kLimits), c.stars)
        << c.seconds << " " << c.clean;
  // A level without its three limits has no stars to earn.
  EXPECT_EQ(game::LevelRecords::starsFor(1, true, std::span<const int>(kLimits).first(2)), 0);
}

// Time and stars are separate records, so the stored pair may come from two different runs. In the
// cases below the 50 seconds come from a knocked run and the third star from a later, clean one of
// 55.
TEST(LevelRecords, RecordsOnlyImproveTheTimeAndTheStarsEachOnItsOwn) {
  struct Case {
    const char* what;
    int seconds;
    bool clean;
    int bestAfter, starsAfter;
    // A first completion is stored but is not a new record; after that, a better time or more
    // stars is enough for one.
    bool first, fasterTime, moreStars, newRecord;
  };
  // One level completed again and again, each case on the store the cases before it left.
  const Case cases[] = {
      {"first, slow: stored, no record", 100, true, 100, 1, true, false, true, false},
      {"slower: nothing changes", 130, true, 100, 1, false, false, false, false},
      {"faster with more stars", 80, true, 80, 2, false, true, true, true},
      {"same time: no record", 80, true, 80, 2, false, false, false, false},
      {"faster, but knocked: time only", 50, false, 50, 2, false, true, false, true},
      {"slower, but clean within three-star time: stars only", 55, true, 50, 3, false, false, true, true},
      {"slower and fewer stars: nothing", 119, false, 50, 3, false, false, false, false},
  };
  test::TempDir dir;
  // One store for the whole table, so the order of the cases matters.
  eng::PreferenceStore store(dir.path());
  for (const Case& c : cases) {
    const auto done = game::LevelRecords::complete(store, 4, c.seconds, c.clean, kLimits);
    EXPECT_EQ(store.getInt(game::PrefKeys::bestTime(4)), c.bestAfter) << c.what;
    EXPECT_EQ(store.getInt(game::PrefKeys::stars(4)), c.starsAfter) << c.what;
    EXPECT_EQ(done.first, c.first) << c.what;
    EXPECT_EQ(done.fasterTime, c.fasterTime) << c.what;
    EXPECT_EQ(done.moreStars, c.moreStars) << c.what;
    EXPECT_EQ(done.newRecord(), c.newRecord) << c.what;
  }
  // Only level 4 was played, so level 3 must have no key, and its tile text is empty.
  EXPECT_FALSE(store.hasKey(game::PrefKeys::bestTime(3))) << "another level's record moved";
  EXPECT_EQ(game::LevelRecords::tileText(game::LevelRecords::read(store, 4)), "\u2605\u2605\u2605 0:50");
  EXPECT_EQ(game::LevelRecords::tileText(game::LevelRecords::read(store, 3)), "");
}

TEST(LevelRecords, AHandEditedStarCountReadsWithinNoneToThree) {
  test::TempDir dir;
  eng::PreferenceStore store(dir.path());
  store.setInt(game::PrefKeys::bestTime(0), 70);
  store.setInt(game::PrefKeys::stars(0), 9);
  // Reading limits the count to three, and complete compares against that limited count.
  EXPECT_EQ(game::LevelRecords::read(store, 0).stars, 3);
  // Three stars stored as 9 are still three: a three-star run is no new record.
  EXPECT_FALSE(game::LevelRecords::complete(store, 0, 75, true, kLimits).moreStars);
  // Seconds are padded to two digits.
  EXPECT_EQ(game::LevelRecords::clockText(65), "1:05");
}

}  // namespace
