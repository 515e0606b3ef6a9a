// Customer calls: the ring after CallMakeFirst, declining and ringing again, typing the message, the
// confirmation that starts a job, and the lists of messages per level.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/motion/ClipPlayer.h"
#include "level/LevelFixture.h"
#include "level/TimeManager.h"

namespace {

using leveltest::Level;

// Tests call start() themselves instead of relying on SetUp, so that each can alter the fixture
// options before the scene is built from them.
class PhoneCallTest : public ::testing::Test {
 protected:
  void start(leveltest::FixtureOptions options = {}) {
    eng::DrivingInput::shared().reset();
    game::Constants::level = 0;
    w.load(leveltest::levelScene(options));
    w.frames(2);
  }
  // The time scale is global and outlives the world, so a test that slows it down would otherwise
  // slow the next test too.
  void TearDown() override { eng::Time::setTimeScale(1); }

  eng::ClipPlayer& phoneClips() { return w.get<eng::ClipPlayer>("/Canvas/Phone"); }
  eng::ClipPlayer& noClips() { return w.get<eng::ClipPlayer>("/Canvas/Phone/No"); }
  eng::AudioSource& ring() { return w.get<eng::AudioSource>("/Audio/Ring"); }
  // One button has two roles: while the phone rings it declines the call, and once the message is
  // typed it confirms the job. It is not interactable in between, which lets the tests use that
  // flag to tell when typing has ended.
  eng::UiButton& noButton() { return w.get<eng::UiButton>("/Canvas/Phone/No"); }
  const std::string& phoneText() { return lv.phone().callText->text; }
  // Calls, waits for the ring, answers and runs until the message is typed.
  void answer() {
    lv.phone().CallMakeFirst();
    // The limit of 12 s leaves room for the 10 s before the ring and the 0.2 s before the freeze.
    // A failed ASSERT leaves only answer(), not the test that called it.
    ASSERT_TRUE(w.stepUntil([&] { return lv.frozen(); }, 12));
    lv.click("/Canvas/Phone/Yes");
    // The click on Yes has already switched the button off, so this wait cannot end before the
    // message is typed.
    ASSERT_TRUE(w.stepUntil([&] { return noButton().interactable; }, 10));
  }

  // The world must be declared before the level helper, which is constructed from it.
  test::TestWorld w;
  Level lv{w};
};

// The checks sit on both sides of each moment: 9.9 s is before the ring, 10.05 s is after the text
// appears but before the freeze, and 10.25 s is after the freeze at about 10.2 s.
TEST_F(PhoneCallTest, RingsTenSecondsAfterTheCallAndFreezesTheTaxiAFifthOfASecondLater) {
  start();
  lv.phone().CallMakeFirst();
  EXPECT_TRUE(lv.shown("/Canvas/Phone/Yes"));
  EXPECT_TRUE(lv.shown("/Canvas/Phone/No"));
  w.seconds(9.9);
  EXPECT_FALSE(phoneClips().isPlaying());
  EXPECT_EQ(phoneText(), "");
  w.seconds(0.15);
  EXPECT_TRUE(phoneClips().isPlaying("PhoneCallAnim"));  // sliding in
  EXPECT_EQ(phoneText(), "Phone Call Ringing...");
  EXPECT_FALSE(lv.frozen());
  EXPECT_FALSE(ring().isPlaying());
  w.seconds(0.2);
  EXPECT_TRUE(ring().isPlaying());
  EXPECT_EQ(ring().clip.name, "RingTone");
  EXPECT_TRUE(lv.frozen());
  EXPECT_FALSE(lv.shown("/Canvas/Controls/Panel"));
}

TEST_F(PhoneCallTest, ADeclinedCallRingsAgainAfterTwentySecondsWithTheSameCustomer) {
  start();
  lv.phone().CallMakeFirst();
  ASSERT_TRUE(w.stepUntil([&] { return lv.frozen(); }, 12));
  lv.click("/Canvas/Phone/No");
  EXPECT_FALSE(lv.frozen());
  EXPECT_TRUE(lv.shown("/Canvas/Controls/Panel"));
  EXPECT_FALSE(ring().isPlaying());
  EXPECT_EQ(phoneClips().state("PhoneCallAnim").speed, -1.0f);  // sliding out
  // Declining leaves the counter alone, which is why the second ring brings the first customer's
  // message again.
  EXPECT_EQ(lv.phone().callCounter(), 0);
  // Ring and freeze are 0.2 s apart here as well, so the taxi is still free 20.1 s after the
  // decline and frozen by 20.3 s.
  w.seconds(20.1);
  EXPECT_FALSE(lv.frozen());
  w.seconds(0.2);
  EXPECT_TRUE(lv.frozen());
  lv.click("/Canvas/Phone/Yes");
  ASSERT_TRUE(w.stepUntil([&] { return noButton().interactable; }, 10));
  EXPECT_EQ(phoneText(), "Hi, first fare here.");
  EXPECT_FALSE(w.object("/Levels/L0/Pick1").activeSelf());  // no job before the confirmation
}

TEST_F(PhoneCallTest, AnsweringTypesOneCharacterPerFrameAndFreesTheTaxiWhenTyped) {
  start();
  lv.phone().CallMakeFirst();
  ASSERT_TRUE(w.stepUntil([&] { return lv.frozen(); }, 12));
  lv.click("/Canvas/Phone/Yes");
  EXPECT_FALSE(lv.shown("/Canvas/Phone/Yes"));
  EXPECT_FALSE(noButton().interactable);
  EXPECT_FALSE(ring().isPlaying());
  EXPECT_TRUE(noClips().isPlaying("NoButtonAnim"));
  const std::string message = "Hi, first fare here.";
  // Each pass first checks the state left by n - 1 characters, then runs one frame and expects
  // exactly n. The 20 characters therefore take 20 frames, and the first pass covers the moment
  // right after the click on Yes.
  for (size_t n = 1; n <= message.size(); ++n) {
    EXPECT_TRUE(lv.frozen()) << "after " << n - 1 << " characters";
    EXPECT_FALSE(lv.shown("/Canvas/Controls/Panel"));
    w.frames(1);
    ASSERT_EQ(phoneText(), message.substr(0, n));
  }
  // No further frame runs before these checks: the frame that types the last character also gives
  // control back.
  EXPECT_FALSE(lv.frozen());
  EXPECT_TRUE(lv.shown("/Canvas/Controls/Panel"));
  EXPECT_TRUE(noButton().interactable);
  EXPECT_TRUE(noClips().isPlaying("PlayButtonScaleAnim"));
  EXPECT_TRUE(lv.phone().answered());
}

TEST_F(PhoneCallTest, ConfirmingStartsThePickUpShowsTheCountdownAndDrawsAFreshOne) {
  leveltest::FixtureOptions options;
  // With the timer hidden from the start, its being shown later can only come from the
  // confirmation.
  options.timerShown = false;
  start(options);
  answer();
  // An altered scale makes it visible that confirming sets it back to 1.
  eng::Time::setTimeScale(0.5f);
  EXPECT_FALSE(w.object("/Levels/L0/Pick1").activeSelf());
  lv.click("/Canvas/Phone/No");
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_TRUE(w.object("/Levels/L0/Pick1").activeSelf());
  EXPECT_EQ(game::Constants::activeCounter, 1);
  EXPECT_TRUE(lv.shown("/Canvas/Controls/Timer"));
  EXPECT_EQ(phoneClips().state("PhoneCallAnim").speed, -1.0f);
  EXPECT_EQ(noClips().state("NoButtonAnim").speed, -1.0f);
  EXPECT_FALSE(lv.phone().answered());
  EXPECT_FALSE(lv.frozen());
  auto& clock = *game::TimeManager::instance;
  EXPECT_GE(clock.timer, 299.9f);
  EXPECT_LE(clock.timer, 360.0f);
  w.frames(1);
  // Strings compare character by character, which matches time order here because both fields have
  // two digits. The lower bound is 04 : 59 because a draw of exactly 300 s loses a frame's time
  // first: 299.98 s shows as 04 : 59.
  EXPECT_GE(clock.timerText->text, "04 : 59");
  EXPECT_LE(clock.timerText->text, "06 : 00");
}

TEST_F(PhoneCallTest, ShortListsRepeatTheirLastMessageAndEmptyOnesFallBack) {
  start();
  auto& phone = lv.phone();
  phone.level1 = {"Only one customer."};
  // This uses up the first entry, and the confirmation moves on to a second one that the list does
  // not have.
  answer();
  lv.click("/Canvas/Phone/No");
  EXPECT_EQ(phone.nextMessage(), "Only one customer.");  // the second call of the level
  phone.level1.clear();
  EXPECT_EQ(phone.nextMessage(), game::PhoneCallController::kGenericMessage);
  phone.level10 = {"Tenth level."};
  game::Constants::level = 14;  // outside the ten lists: the nearest one
  EXPECT_EQ(phone.nextMessage(), "Tenth level.");
  // Below the range the first list is the nearest. It was cleared above, so the generic message
  // comes back and not the tenth level's.
  game::Constants::level = -2;
  EXPECT_EQ(phone.nextMessage(), game::PhoneCallController::kGenericMessage);
}

TEST_F(PhoneCallTest, AnEmptyListStillTypesAMessageAndAnEmptyMessageLetsTheCallGoOnAtOnce) {
  leveltest::FixtureOptions options;
  options.level1 = "[]";
  start(options);
  answer();
  EXPECT_EQ(phoneText(), game::PhoneCallController::kGenericMessage);
  lv.click("/Canvas/Phone/No");

  lv.phone().level1 = {""};
  lv.phone().CallMakeFirst();
  ASSERT_TRUE(w.stepUntil([&] { return lv.frozen(); }, 12));
  lv.click("/Canvas/Phone/Yes");
  // There is no frame between the click and these checks: with nothing to type, the click itself
  // ends the freeze.
  EXPECT_FALSE(lv.frozen());
  EXPECT_TRUE(noButton().interactable);
  EXPECT_EQ(phoneText(), "");
  lv.click("/Canvas/Phone/No");
  // Each of the two confirmations handed out one position.
  EXPECT_EQ(game::Constants::activeCounter, 2);
}

}  // namespace
