// The job countdown: its text, its speed under the time scale, time-up (once, with the time-up dialog)
// and how it stands still after a failure.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "level/LevelFixture.h"
#include "level/TimeManager.h"

namespace {

using leveltest::Level;

class TimeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::Constants::level = 0;
    w.load(leveltest::levelScene({}));
    w.frames(1);
  }
  // Tests here slow or stop the global time scale, and the next world would inherit it.
  void TearDown() override { eng::Time::setTimeScale(1); }

  game::TimeManager& clock() { return *game::TimeManager::instance; }
  const std::string& shown() { return clock().timerText->text; }

  test::TestWorld w;
  Level lv{w};
};

TEST_F(TimeManagerTest, StartsBetweenFiveAndSixMinutesFromItsFirstFrame) {
  EXPECT_GE(clock().timer, 299.9f);
  EXPECT_LE(clock().timer, 360.0f);
  EXPECT_GE(shown(), "05 : 00");
  EXPECT_LE(shown(), "06 : 00");
  EXPECT_FALSE(game::Constants::timeUp);
}

TEST_F(TimeManagerTest, ShowsMinutesAndSecondsWithTwoDigitsEach) {
  struct Case {
    float timer;
    const char* text;
  };
  // One frame takes 1/60 s off before the text is written, so the values keep clear of whole
  // seconds. For example, 307.6 becomes about 307.58, which is 5 minutes and 7.58 seconds, and the
  // fraction is dropped.
  const Case cases[] = {
      {307.6f, "05 : 07"}, {600.5f, "10 : 00"}, {59.9f, "00 : 59"}, {61.2f, "01 : 01"}, {1.5f, "00 : 01"}};
  for (const Case& c : cases) {
    clock().timer = c.timer;
    w.frames(1);
    EXPECT_EQ(shown(), c.text) << c.timer;
  }
}

TEST_F(TimeManagerTest, RunsAtATenthWhilePausedAndStandsStillButRefreshedAtTimeScaleZero) {
  float before = clock().timer;
  eng::Time::setTimeScale(0.1f);
  w.seconds(10);
  // Ten seconds at a scale of 0.1 take one second off the countdown.
  EXPECT_NEAR(before - clock().timer, 1.0f, 0.01f);

  eng::Time::setTimeScale(0);
  before = clock().timer;
  // The timer does not move at scale 0, so only a foreign text can show that the label is still
  // rewritten.
  clock().timerText->setText("scribbled");
  w.seconds(5);
  EXPECT_EQ(clock().timer, before);
  EXPECT_NE(shown(), "scribbled");
}

TEST_F(TimeManagerTest, TimeUpFailsTheLevelOnceAndShowsTheTimeUpDialog) {
  int coins = lv.coins();
  // After 0.2 s about 0.9 s is left, which shows as 00 : 00. Time is up by then, although the
  // timer itself has not reached zero.
  clock().timer = 1.1f;
  w.seconds(0.2);
  EXPECT_TRUE(game::Constants::timeUp);
  EXPECT_TRUE(game::Constants::GameFailed);
  EXPECT_EQ(shown(), "00 : 00");
  int paid = lv.coins() - coins;
  EXPECT_GE(paid, 500);
  EXPECT_LE(paid, 999);
  w.seconds(0.6);
  EXPECT_TRUE(lv.shown("/Canvas/TimeUp"));
  EXPECT_FALSE(lv.shown("/Canvas/Failed"));
  // Frozen from now on: no second failure, and a fresh draw does not restart it.
  eng::Time::setTimeScale(1);
  clock().ResetTime();
  w.seconds(3);
  EXPECT_EQ(lv.coins() - coins, paid);
  EXPECT_EQ(shown(), "00 : 00");
  // The draw did reach the timer; only the counting and the label stay stopped.
  EXPECT_GE(clock().timer, 300.0f);
}

TEST_F(TimeManagerTest, FreezesAfterAFailureFromElsewhereAndNeverTimesUp) {
  w.seconds(1);
  std::string at = shown();
  float left = clock().timer;
  lv.ui().GameFailed();
  // With the scale at 1, the standstill must come from the failure and not from stopped time.
  eng::Time::setTimeScale(1);
  w.seconds(3);
  EXPECT_EQ(clock().timer, left);
  EXPECT_EQ(shown(), at);
  // This is below the value at which a running countdown has already timed up.
  clock().timer = 0.5f;
  w.seconds(1);
  EXPECT_FALSE(game::Constants::timeUp);
  EXPECT_EQ(shown(), at);
}

TEST_F(TimeManagerTest, ResetTimeDrawsAFreshCountdownShownFromTheNextFrame) {
  clock().timer = 42.0f;
  w.frames(1);
  // One frame leaves about 41.98 s, and the fraction is cut off, not rounded.
  EXPECT_EQ(shown(), "00 : 41");
  clock().ResetTime();
  EXPECT_GE(clock().timer, 300.0f);
  EXPECT_LE(clock().timer, 360.0f);
  EXPECT_EQ(clock().minutes, 0);  // minutes and seconds follow on the next counting frame
  w.frames(1);
  EXPECT_GE(shown(), "05 : 00");
}

}  // namespace
