// The level's screens and endings: the start, pause with its alternating ad, resume, the big map, sound,
// the failure and completion routines with their rewards, unlock and review, and that a level ends once.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/Material.h"
#include "engine/media/RenderSettings.h"
#include "engine/platform/Application.h"
#include "engine/platform/ads/AdSimulation.h"
#include "level/LevelController.h"
#include "level/LevelFixture.h"
#include "level/TimeManager.h"

namespace {

using leveltest::Level;

// What the game asked of the ad networks and player services since `from`.
bool asked(size_t from, std::string_view network, std::string_view action = "") {
  // `from` is a recordCount() taken before the step under test, so earlier requests do not count;
  // if nothing was added the loop does not run and the answer is false. An empty action accepts
  // whatever was asked of that network.
  const auto& records = eng::AdSimulation::current().records();
  for (size_t i = from; i < records.size(); ++i)
    if (records[i].network == network && (action.empty() || records[i].action == action)) return true;
  return false;
}
// Searches from the newest record back, so an earlier event of the same name does not hide the
// latest. The result is null when there is none, and it points into the record list, so the tests
// read it straight away.
const eng::AdRecord* lastOf(std::string_view network, std::string_view action) {
  const auto& records = eng::AdSimulation::current().records();
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (it->network == network && it->action == action) return &*it;
  return nullptr;
}
size_t recordCount() {
  return eng::AdSimulation::current().records().size();
}

// Loads the small built scene as level 0 and runs a frame so that its components have started
// before a test looks at them. The Level helper is constructed with the fixture, before SetUp
// loads the scene, so scene objects can be asked of it only from the test body on.
class GameUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::Constants::level = 0;
    w.load(leveltest::levelScene({}));
    w.frames(1);
  }
  // Time scale and listener volume are global and outlive the world; a test that ends behind a
  // dialog leaves them at 0 for the next one.
  void TearDown() override {
    eng::Time::setTimeScale(1);
    eng::AudioSystem::setListenerVolume(1);
  }
  game::GameUIController& ui() { return lv.ui(); }

  test::TestWorld w;
  // Must stay below w: members are constructed in the order they are declared, and this one takes
  // the world.
  Level lv{w};
};

TEST_F(GameUITest, StartShowsTheObjectiveCreatesTheRateKeysAndSendsTheLevelStart) {
  EXPECT_TRUE(lv.shown("/Canvas/Objective"));
  EXPECT_TRUE(w.prefs().hasKey("rateGame"));
  EXPECT_EQ(w.prefs().getInt("gamePlayTime"), 0);
  const eng::AdRecord* start = lastOf("analytics", "level_start");
  ASSERT_NE(start, nullptr);
  // The event counts levels from 1, so level index 0 is reported as "1".
  EXPECT_EQ(start->detail("level_index"), "1");
  lv.click("/Canvas/Objective/Ok");
  EXPECT_FALSE(lv.shown("/Canvas/Objective"));
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

// Pauses 1 and 3 must ask AppLovin and not Chartboost, pauses 2 and 4 the reverse. Both networks
// are checked each time, so asking both at once fails too.
TEST_F(GameUITest, PausesAlternateTheAppLovinAndChartboostAdsAndResumeHonoursTheSoundSetting) {
  for (int pause = 1; pause <= 4; ++pause) {
    SCOPED_TRACE(testing::Message() << "pause " << pause);
    size_t from = recordCount();
    ui().GamePaused();
    EXPECT_TRUE(lv.shown("/Canvas/Paused"));
    EXPECT_EQ(eng::Time::timeScale(), 0.1f);
    EXPECT_EQ(eng::AudioSystem::listenerVolume(), 0.0f);
    const bool odd = pause % 2 == 1;
    EXPECT_EQ(asked(from, "applovin"), odd);
    EXPECT_EQ(asked(from, "chartboost"), !odd);

    // Changed while the game is paused, so Resume has to read the stored setting: after pause 1 it
    // is 0 and the volume stays 0, after pause 2 it is 1 and the volume returns to 1.
    w.prefs().setInt("soundPref", odd ? 0 : 1);
    ui().Resume();
    EXPECT_FALSE(lv.shown("/Canvas/Paused"));
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_EQ(eng::AudioSystem::listenerVolume(), odd ? 0.0f : 1.0f);
    w.frames(1);
  }
}

TEST_F(GameUITest, BigMapStopsTimeAndSwapsTheControlsForItsCloseButton) {
  ui().OpenBigMap();
  EXPECT_TRUE(lv.shown("/BigMap"));
  EXPECT_TRUE(lv.shown("/Canvas/Cancel"));
  EXPECT_FALSE(lv.shown("/Canvas/Controls"));
  EXPECT_FALSE(lv.shown("/Canvas/Phone"));
  // The map stops time fully, where the pause only slows it to a tenth.
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  ui().CloseBigMap();
  EXPECT_FALSE(lv.shown("/BigMap"));
  EXPECT_FALSE(lv.shown("/Canvas/Cancel"));
  EXPECT_TRUE(lv.shown("/Canvas/Controls"));
  EXPECT_TRUE(lv.shown("/Canvas/Phone"));
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(GameUITest, SoundOffMutesEverySourceAndSwitchesTheListenerOff) {
  ui().allSoundOff();
  EXPECT_FALSE(w.get<eng::AudioListener>("/Main Camera").enabled());
  for (eng::AudioSource* s : w->findAll<eng::AudioSource>(true)) EXPECT_TRUE(s->mute) << s->object().path();
  ui().allSoundOn();
  EXPECT_TRUE(w.get<eng::AudioListener>("/Main Camera").enabled());
  for (eng::AudioSource* s : w->findAll<eng::AudioSource>(true)) EXPECT_FALSE(s->mute) << s->object().path();
}

TEST_F(GameUITest, EveryFrameTheSkyTurnsAndTheCashTextFollowsTheStore) {
  // Written straight to the store with no call to the controller, so only its own per-frame update
  // can bring the new amount into the text.
  w.prefs().setInt("totalCoins", 12345);
  w.seconds(2);
  EXPECT_EQ(ui().cashText->text, "12345");
  // The sky turns by half a unit per second of game time: at time 2 the rotation is 1.
  EXPECT_NEAR(eng::RenderSettings::skybox().getFloat("_Rotation"), eng::Time::time() * 0.5, 1e-3);
}

TEST_F(GameUITest, RatingStoresTheKeyClosesTheDialogAndOpensTheStorePage) {
  std::vector<std::string> opened;
  // Catches the link in place of opening it and reports success. The list is counted after both
  // answers, so the single entry also shows that declining opened nothing.
  w->app().setLinkOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  w.object("/Canvas/RateUs").setActive(true);
  ui().NotRate();
  EXPECT_FALSE(lv.shown("/Canvas/RateUs"));
  EXPECT_EQ(w.prefs().getInt("rateGame"), 0);
  w.object("/Canvas/RateUs").setActive(true);
  ui().RateUs();
  EXPECT_FALSE(lv.shown("/Canvas/RateUs"));
  EXPECT_EQ(w.prefs().getInt("rateGame"), 1);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(GameUITest, AFailurePaysAtOnceAndShowsItsDialogHalfASecondLater) {
  int coins = lv.coins();
  game::Constants::levelFailMessage = "You hit the civilian...";
  size_t from = recordCount();
  ui().GameFailed();
  EXPECT_TRUE(game::Constants::GameFailed);
  EXPECT_EQ(ui().levelFailText->text, "You hit the civilian...");
  // The reward varies, so a range is checked. It is read before any time has passed, which is what
  // shows that payment does not wait for the dialog.
  EXPECT_GE(lv.coins() - coins, 500);
  EXPECT_LE(lv.coins() - coins, 999);
  // The two waits bracket the half second: nothing is shown at 0.45, the dialog is up at 0.55.
  w.seconds(0.45);
  EXPECT_FALSE(lv.shown("/Canvas/Failed"));
  w.seconds(0.1);
  EXPECT_TRUE(lv.shown("/Canvas/Failed"));
  EXPECT_FALSE(lv.shown("/Canvas/TimeUp"));
  EXPECT_EQ(eng::AudioSystem::listenerVolume(), 0.0f);
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  EXPECT_TRUE(asked(from, "orvid") || asked(from, "audience"));  // the Orvid chain
}

// The completion dialog's figures come from the level as it was played: each drop-off's fare, in order,
// their sum, the reward paid with the dialog and the time the level took (the one kept as its best).
TEST_F(GameUITest, TheCompletionDialogListsTheFaresTheRewardAndTheTimeOfTheLevel) {
  // Each call switches on the next position, so a job takes two: first its pick-up, then its
  // drop-off.
  auto handOut = [] { game::LevelController::instance->ActivePickAndDropPositions(); };
  std::vector<int> fares;
  for (const char* drop : {"Drop1", "Drop2"}) {
    handOut();
    handOut();
    // Taken after the positions are handed out and just before parking, so the difference is this
    // drop-off's fare alone.
    int before = lv.coins();
    lv.park(drop);
    w.frames(1);
    fares.push_back(lv.coins() - before);
    w.seconds(4.2);  // control back before the next job
  }
  ASSERT_TRUE(lv.ui().levelEnded());
  EXPECT_EQ(lv.ui().fares(), fares);
  // Both fares are already in the balance here, so what is added until the dialog appears is the
  // reward alone.
  const int before = lv.coins();
  ASSERT_TRUE(w.stepUntil([&] { return lv.shown("/Canvas/Completed"); }, 6.0));
  const int reward = lv.coins() - before;
  const int seconds = w.prefs().getInt("bestTime0");
  EXPECT_GE(seconds, 4);  // the first job's 4.2 s at least: the figure is the level's own
  // With fares 300 and 450, reward 6000 and 9 seconds the lines read "Fares  $300 + $450 = $750",
  // "Reward  $6000" and "Time  0:09". The fixed "0:" fits because this level takes less than a
  // minute.
  EXPECT_EQ(w.get<eng::UiText>("/Canvas/Completed/Figures").text,
            eng::str("Fares  $", fares[0], " + $", fares[1], " = $", fares[0] + fares[1], "\nReward  $",
                     reward, "\nTime  0:", eng::zeroPad(seconds, 2)));
}

// A countdown that runs out says which leg of the job it caught.
TEST(GameUIController, ATimeUpSaysWhichLegOfTheJobTheCountdownCaught) {
  struct Case {
    int handedOut;  // positions of level 0 switched on
    bool pickedUp;  // the pick-up is served (its marker hidden)
    const char* line;
  };
  const Case cases[] = {{0, false, "The countdown ran out."},
                        {1, false, "The countdown ran out before you reached the pick-up."},
                        {2, true, "The countdown ran out with your passengers still on board."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    test::TestWorld w;
    game::Constants::level = 0;
    w.load(leveltest::levelScene({}));
    w.frames(1);
    Level lv(w);
    for (int i = 0; i < c.handedOut; ++i) game::LevelController::instance->ActivePickAndDropPositions();
    // Stands in for serving the pick-up: its marker being hidden is what tells the third case from
    // one where the passengers are still waiting.
    if (c.pickedUp) w.object("/Levels/L0/Pick1/p").setActive(false);
    // Cuts the countdown short; the two-second limit then covers the run-out and the delay before
    // the dialog.
    w.get<game::TimeManager>("/Canvas/Controls/Timer").timer = 0.5f;
    ASSERT_TRUE(w.stepUntil([&] { return lv.shown("/Canvas/TimeUp"); }, 2.0));
    EXPECT_EQ(w.get<eng::UiText>("/Canvas/TimeUp/Cause").text, c.line);
    eng::Time::setTimeScale(1);
    eng::AudioSystem::setListenerVolume(1);
  }
}

TEST(GameUIController, CompletionUnlocksOnlyTheHighestLevelPaysAndAsksForAReviewOnOddCounts) {
  struct Case {
    int level;
    int unlocked;
    int played;
    int unlockedAfter;
    bool review;
  };
  // The review depends on the count after this completion: played 0 becomes 1 and asks, 1 becomes
  // 2 and does not, 2 becomes 3 and asks, 5 becomes 6 and does not. Replaying level 0 with 3
  // unlocked leaves 3, while finishing the highest, 3 or 9, raises it by one.
  const Case cases[] = {{0, 0, 0, 1, true}, {0, 3, 1, 3, false}, {3, 3, 2, 4, true}, {9, 9, 5, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", unlocked " << c.unlocked << ", played "
                                    << c.played);
    test::TestWorld w;
    game::Constants::level = 0;
    w.load(leveltest::levelScene({}));
    w.frames(1);
    Level lv(w);
    w.prefs().setInt("LastLevelUnLock", c.unlocked);
    w.prefs().setInt("gamePlayTime", c.played);
    // Set only after the scene was loaded as level 0, so each case runs in the same small scene
    // and the completion alone sees the case's level.
    game::Constants::level = c.level;
    int coins = lv.coins();
    size_t from = recordCount();
    lv.ui().GameCompleted();
    const eng::AdRecord* done = lastOf("analytics", "level_complete");
    ASSERT_NE(done, nullptr);  // sent at once
    EXPECT_EQ(done->detail("level_index"), std::to_string(c.level + 1));
    // 4.9 and then 0.2 seconds bracket the five-second wait. Before it ends nothing may be paid or
    // counted; only the analytics event has gone out.
    w.seconds(4.9);
    EXPECT_FALSE(lv.shown("/Canvas/Completed"));
    EXPECT_EQ(lv.coins(), coins);
    EXPECT_EQ(w.prefs().getInt("gamePlayTime"), c.played);
    w.seconds(0.2);
    EXPECT_TRUE(lv.shown("/Canvas/Completed"));
    EXPECT_EQ(w.prefs().getInt("LastLevelUnLock"), c.unlockedAfter);
    EXPECT_GE(lv.coins() - coins, 5000);
    EXPECT_LE(lv.coins() - coins, 9999);
    EXPECT_EQ(w.prefs().getInt("gamePlayTime"), c.played + 1);
    EXPECT_EQ(asked(from, "review", "request"), c.review);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_EQ(eng::AudioSystem::listenerVolume(), 0.0f);
    eng::Time::setTimeScale(1);
    eng::AudioSystem::setListenerVolume(1);
  }
}

// Three taxi colliders touching one pedestrian, or a failure during the completion wait, must not pay
// or show twice: the first ending wins.
TEST(GameUIController, ALevelEndsOnceWhateverEndsItAgain) {
  enum End { Fail, Complete };
  struct Case {
    std::vector<End> ends;
    const char* dialog;
    int low, high;
  };
  // The ranges expose a double payment: two failures would pay at least 1000, above 999, and two
  // completions at least 10000, above 9999.
  const Case cases[] = {{{Fail, Fail, Fail}, "/Canvas/Failed", 500, 999},
                        {{Fail, Complete}, "/Canvas/Failed", 500, 999},
                        {{Complete, Fail}, "/Canvas/Completed", 5000, 9999},
                        {{Complete, Complete}, "/Canvas/Completed", 5000, 9999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    test::TestWorld w;
    game::Constants::level = 0;
    w.load(leveltest::levelScene({}));
    w.frames(1);
    Level lv(w);
    int coins = lv.coins();
    for (End e : c.ends) {
      e == Fail ? lv.ui().GameFailed() : lv.ui().GameCompleted();
      // A second after a failure its dialog is already up, while a second after a completion still
      // falls within the five-second wait, so later endings arrive at both stages.
      w.seconds(1);
    }
    // Long enough for a pending completion to run out, so a second dialog or payment would have
    // appeared by now.
    w.seconds(5);
    EXPECT_GE(lv.coins() - coins, c.low);
    EXPECT_LE(lv.coins() - coins, c.high);
    EXPECT_TRUE(lv.shown(c.dialog));
    const bool failed = std::string(c.dialog) == "/Canvas/Failed";
    EXPECT_EQ(lv.shown("/Canvas/Completed"), !failed);
    EXPECT_EQ(lv.shown("/Canvas/Failed"), failed);
    // Only a completion adds to this count, and it must add one even when the level was completed
    // twice.
    EXPECT_EQ(w.prefs().getInt("gamePlayTime"), failed ? 0 : 1);
    eng::Time::setTimeScale(1);
  }
}

}  // namespace
