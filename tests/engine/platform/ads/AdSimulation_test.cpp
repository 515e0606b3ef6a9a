// What every simulated network shares: the settings decide each answer, answers arrive a few frames after
// the call in unscaled time, a full-screen ad covers the game until it is over, rewards only for ads
// watched to the end, one world's ads never reach the next, and the same seed gives the same answers.
#include "engine/platform/ads/AdSimulation.h"

#include <gtest/gtest.h>

#include "AdTestWorld.h"
#include "engine/core/Str.h"
#include "engine/platform/Random.h"
#include "engine/platform/ads/AdmobNetwork.h"
#include "engine/platform/ads/AppLovinNetwork.h"
#include "engine/platform/ads/AudienceNetwork.h"
#include "engine/platform/ads/ChartboostNetwork.h"
#include "engine/platform/ads/OrvidNetwork.h"
#include "engine/ui/UiSystem.h"

namespace {

using adtest::AdWorld;
using eng::str;
using Notes = std::vector<std::string>;

// Runs simulated ad networks inside an AdWorld, whose JSON settings decide whether an ad fills,
// how long it takes to load and how long it shows. A test creates an ad, attaches handlers that
// append to a list of notes, calls load, steps frames until the answer arrives, and then shows the
// ad. Comparing whole lists checks the order of events as well as their presence. AppLovin and
// Orvid report to the world's inbox instead of to handlers on an ad. The handlers made here hold a
// reference to the caller's notes, which must outlive every callback.
std::shared_ptr<eng::AdmobInterstitial> admobInterstitial(AdWorld& a, Notes& notes) {
  auto ad = a.sim().admob().createInterstitial("unit-i");
  ad->onAdLoaded.subscribe(
      [&](eng::AdObject&, const eng::AdmobEventArgs&) { notes.push_back("admob loaded"); });
  ad->onAdFailedToLoad.subscribe(
      [&](eng::AdObject&, const eng::AdmobErrorArgs& e) { notes.push_back("admob failed: " + e.message); });
  ad->onAdOpening.subscribe(
      [&](eng::AdObject&, const eng::AdmobEventArgs&) { notes.push_back("admob opening"); });
  ad->onAdClosed.subscribe(
      [&](eng::AdObject&, const eng::AdmobEventArgs&) { notes.push_back("admob closed"); });
  return ad;
}

class FillFromSettings : public ::testing::TestWithParam<int> {};

// Fills of 1 and 0 leave nothing to chance, so every network's answer is known beforehand.
TEST_P(FillFromSettings, DecidesWhatEveryNetworkAnswers) {
  const int fill = GetParam();
  std::string settings = "{";
  // Each failure text carries its network's name, so an answer that came from another network's
  // settings would be noticed. Every entry ends in a comma and relies on the one added after the
  // loop to close the object.
  for (const char* n : {"admob", "audience", "applovin", "chartboost", "orvid"})
    settings += str("\"", n, "\": {\"interstitial\": {\"fill\": ", fill,
                    ", \"loadDelay\": 0.5, \"failure\": \"none for ", n, "\"}}, ");
  // The placement table gives the name "video" the interstitial format. That is the name the ready
  // note and isReady() use below.
  settings += R"("orvid": {"interstitial": {"fill": )" + std::to_string(fill) +
              R"(, "failure": "none for orvid"}, "placements": {"video": "interstitial"}}})";
  AdWorld a(settings);
  Notes notes;
  auto admob = admobInterstitial(a, notes);
  admob->load(eng::AdmobRequest());
  auto audience = a.sim().audience().createInterstitial("pl-i");
  audience->didLoad = [&] { notes.push_back("audience loaded"); };
  audience->didFailWithError = [&](const std::string& e) { notes.push_back("audience failed: " + e); };
  audience->load();
  // AppLovin finds its receiver by object name, whereas Orvid is handed the listener itself. Both
  // are set before the requests so that no answer is missed.
  a.sim().appLovin().setEventReceiver("Inbox");
  a.sim().appLovin().preloadInterstitial();
  a.sim().chartboost().cacheInterstitial();
  a.sim().orvid().addListener(&a.inbox());
  a.sim().orvid().initialise("game", false);
  // Twice the 0.5 s load delay, so all answers are in before anything is compared.
  a.w.seconds(1);

  auto& sim = a.sim();
  if (fill == 1) {
    EXPECT_EQ(notes, (Notes{"admob loaded", "audience loaded"}));
    EXPECT_EQ(a.inbox().notes, (Notes{"applovin LOADEDINTER", "orvid ready video"}));
  } else {
    EXPECT_EQ(notes, (Notes{"admob failed: none for admob", "audience failed: none for audience"}));
    EXPECT_EQ(a.inbox().notes, (Notes{"applovin LOADINTERFAILED", "orvid error none for orvid"}));
  }
  const bool ready = fill == 1;
  EXPECT_EQ(admob->isLoaded(), ready);
  EXPECT_EQ(audience->isValid(), ready);
  EXPECT_EQ(sim.appLovin().hasPreloadedInterstitial(), ready);
  // Chartboost adds no line to either list, so this query is the only check on its answer.
  EXPECT_EQ(sim.chartboost().hasInterstitial(), ready);
  EXPECT_EQ(sim.orvid().isReady("video"), ready);
}

INSTANTIATE_TEST_SUITE_P(AllOrNothing, FillFromSettings, ::testing::Values(1, 0));

// The expected frame count is the delay at 60 frames per second, but at least 2: 0.5 s gives 30,
// while 0.01 s is less than one frame and gives 2.
struct TimingCase {
  float loadDelay;
  float timeScale;
  int framesAfterTheCall;
};

class AnswerTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(AnswerTiming, ComesAFewFramesAfterTheCallInUnscaledTime) {
  TimingCase c = GetParam();
  AdWorld a(str(R"({"admob": {"interstitial": {"loadDelay": )", c.loadDelay, "}}}"));
  // If the delay ran in game time, a scale of 0.1 would stretch 30 frames to 300 and a scale of 0
  // would never answer.
  a.w->setTimeScale(c.timeScale);
  a.w.frames(3);
  Notes notes;
  std::vector<uint64_t> at;
  auto ad = a.sim().admob().createInterstitial("unit");
  ad->onAdLoaded.subscribe([&](eng::AdObject&, const eng::AdmobEventArgs&) { at.push_back(a.frame()); });
  const uint64_t calledAt = a.frame();
  ad->load(eng::AdmobRequest());
  EXPECT_TRUE(at.empty());  // never inside the call
  // Runs far past the longest expected answer of 30 frames, so a second callback for the same load
  // would be caught too.
  a.w.frames(120);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], calledAt + c.framesAfterTheCall);
}

INSTANTIATE_TEST_SUITE_P(Delays, AnswerTiming,
                         ::testing::Values(TimingCase{0, 1, 2},      // no delay: still two frames later
                                           TimingCase{0.01f, 1, 2},  // a delay shorter than the frames
                                           TimingCase{0.5f, 1, 30},  // 30 frames of 1/60 s
                                           TimingCase{0.5f, 0, 30},  // the same while the game stands still
                                           TimingCase{0.5f, 0.1f, 30}));

TEST(AdSimulation, FullScreenAdRefusesClicksUntilItClosesByItselfAtTimeScaleZero) {
  AdWorld a(R"({"admob": {"interstitial": {"loadDelay": 0, "showSeconds": 2}}})", 1, R"({"objects": [
    {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
      {"name": "Play", "components": [{"type": "UiRect", "size": [200, 100]}, {"type": "UiButton"}]}]}]})");
  auto& ui = a.w->system<eng::UiSystem>();
  a.w->setTimeScale(0);
  Notes notes;
  auto ad = admobInterstitial(a, notes);
  ad->load(eng::AdmobRequest());
  // Two frames is the shortest time in which a load can answer, even with a delay of 0.
  a.w.frames(2);
  ASSERT_TRUE(ad->isLoaded());

  ad->show();
  EXPECT_FALSE(ad->isLoaded());  // shown once per load
  ASSERT_TRUE(a.sim().cover());
  EXPECT_EQ(a.sim().cover()->network, eng::AdNetworkId::Admob);
  EXPECT_EQ(a.sim().cover()->format, eng::AdFormat::Interstitial);
  EXPECT_NEAR(a.sim().cover()->timeLeft, 2.0, 1e-6);
  auto refused = ui.click("/Canvas/Play");
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.reason, "button /Canvas/Play is covered by a full-screen ad (admob interstitial)");

  // The ad lasts 2 s, or 120 frames. After 119 it must still cover the button, and the next frame
  // ends it.
  a.w.frames(119);
  EXPECT_TRUE(a.sim().fullScreenAdShowing());
  EXPECT_FALSE(ui.click("/Canvas/Play"));
  a.w.frames(1);  // 2 s of unscaled time have passed; no game time has
  EXPECT_FALSE(a.sim().fullScreenAdShowing());
  EXPECT_EQ(a.w->time(), 0.0);
  EXPECT_TRUE(ui.click("/Canvas/Play"));
  // The cover goes first and the game hears of it later: the button already works here, but the
  // closed event takes two more frames.
  EXPECT_EQ(notes, (Notes{"admob loaded", "admob opening"}));
  a.w.frames(2);
  EXPECT_EQ(notes, (Notes{"admob loaded", "admob opening", "admob closed"}));
}

TEST(AdSimulation, RewardOnlyForAnAdWatchedToTheEnd) {
  // Each pass builds its own world, so nothing loaded or shown in the first can affect the second.
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "closed early");
    AdWorld a(R"({"admob": {"rewarded": {"loadDelay": 0}}, "audience": {"rewarded": {"loadDelay": 0}},
                  "applovin": {"rewarded": {"loadDelay": 0}}, "orvid": {"rewarded": {"loadDelay": 0}, "placements": {"rewardedVideo": "rewarded"}}})");
    auto& sim = a.sim();
    Notes notes;
    auto admob = sim.admob().createRewardedAd("unit-r");
    admob->onUserEarnedReward.subscribe([&](eng::AdObject&, const eng::AdmobReward& r) {
      notes.push_back(str("admob reward ", r.type, " ", r.amount));
    });
    admob->onAdClosed.subscribe(
        [&](eng::AdObject&, const eng::AdmobEventArgs&) { notes.push_back("admob closed"); });
    auto audience = sim.audience().createRewardedVideo("pl-r");
    audience->didSucceed = [&] { notes.push_back("audience validated"); };
    audience->didFail = [&] { notes.push_back("audience not validated"); };
    audience->didClose = [&] { notes.push_back("audience closed"); };
    sim.appLovin().setEventReceiver("Inbox");
    sim.orvid().addListener(&a.inbox());
    admob->load(eng::AdmobRequest());
    audience->load();
    sim.appLovin().loadIncentInterstitial();
    sim.orvid().initialise("game", false);
    a.w.frames(2);
    ASSERT_TRUE(admob->isLoaded() && audience->isValid() && sim.appLovin().isIncentReady() &&
                sim.orvid().isReady("rewardedVideo"));
    // Drops the notes from loading, so the lists below hold only what showing the ads produced.
    a.inbox().notes.clear();

    // One after another: each must be off the screen before the next can show.
    auto watchOrClose = [&] {
      // A failed ASSERT leaves only this lambda, not the test, so the steps after the call still
      // run.
      ASSERT_TRUE(a.sim().fullScreenAdShowing());
      if (watched)
        a.w.seconds(5);
      else
        a.sim().closeCover();
      // Gives the closing events time to arrive, so one ad's notes are complete before the next ad
      // is shown.
      a.w.frames(3);
      ASSERT_FALSE(a.sim().fullScreenAdShowing());
    };
    admob->show();
    watchOrClose();
    EXPECT_TRUE(audience->show());
    watchOrClose();
    sim.appLovin().showIncentInterstitial();
    watchOrClose();
    sim.orvid().show("rewardedVideo");
    watchOrClose();

    if (watched) {
      // The reward comes before the close in each network's notes, so a game can grant it before
      // it handles the closing.
      EXPECT_EQ(notes,
                (Notes{"admob reward coins 10", "admob closed", "audience validated", "audience closed"}));
      EXPECT_EQ(a.inbox().notes, (Notes{"applovin REWARDAPPROVEDINFO", "applovin HIDDENREWARDED",
                                        "orvid start rewardedVideo", "orvid finish rewardedVideo Finished"}));
    } else {
      // Networks tell of an unearned reward in different ways: AdMob and AppLovin just leave the
      // reward out, Audience calls didFail, and Orvid finishes with Skipped.
      EXPECT_EQ(notes, (Notes{"admob closed", "audience not validated", "audience closed"}));
      EXPECT_EQ(a.inbox().notes, (Notes{"applovin HIDDENREWARDED", "orvid start rewardedVideo",
                                        "orvid finish rewardedVideo Skipped"}));
    }
  }
}

TEST(AdSimulation, OnlyOneFullScreenAdAtATime) {
  AdWorld a(R"({"admob": {"interstitial": {"loadDelay": 0}, "rewarded": {"loadDelay": 0}},
                "audience": {"interstitial": {"loadDelay": 0}}})");
  Notes notes;
  auto inter = admobInterstitial(a, notes);
  auto rewarded = a.sim().admob().createRewardedAd("unit-r");
  rewarded->onAdFailedToShow.subscribe(
      [&](eng::AdObject&, const eng::AdmobErrorArgs& e) { notes.push_back("failed to show: " + e.message); });
  auto audience = a.sim().audience().createInterstitial("pl-i");
  inter->load(eng::AdmobRequest());
  rewarded->load(eng::AdmobRequest());
  audience->load();
  a.w.frames(2);
  notes.clear();

  inter->show();
  rewarded->show();
  // The same refusal comes back in two forms: Audience returns false from show(), while AdMob
  // raises its failed-to-show event.
  EXPECT_FALSE(audience->show());
  a.w.frames(2);
  EXPECT_EQ(notes, (Notes{"admob opening", "failed to show: Another full-screen ad is on screen."}));
  // The refused ads are still there to be shown later.
  EXPECT_TRUE(rewarded->isLoaded());
  EXPECT_TRUE(audience->isValid());
  // A rewarded ad that had pushed the first one aside would show here as another format.
  EXPECT_EQ(a.sim().cover()->format, eng::AdFormat::Interstitial);
}

TEST(AdSimulation, ReplacedAdStillDeliversToItsOwnHandlers) {
  // The game shows its interstitial and at once requests the next one in its place; the shown ad still
  // closes and says so, to the handlers it was given.
  AdWorld a(R"({"admob": {"interstitial": {"loadDelay": 0, "showSeconds": 1}}})");
  Notes notes;
  auto ad = admobInterstitial(a, notes);
  ad->load(eng::AdmobRequest());
  a.w.frames(2);
  ad->show();
  // This drops the test's only pointer to the ad on screen. Its closed event can still arrive only
  // if the simulation keeps hold of what it needs.
  ad = a.sim().admob().createInterstitial("unit-next");
  ad->load(eng::AdmobRequest());
  // 1.1 s is 66 frames: 60 for the ad to run out, and the rest leaves room for the closed event
  // two frames later.
  a.w.seconds(1.1);
  EXPECT_EQ(notes, (Notes{"admob loaded", "admob opening", "admob closed"}));
  // The new ad was given no handlers, so its load adds no note and has to be asked for directly.
  EXPECT_TRUE(ad->isLoaded());
}

TEST(AdSimulation, EveryWorldStartsWithFreshNetworks) {
  std::shared_ptr<eng::AdmobInterstitial> kept;  // as a game's static reference would outlive its world
  // Declared outside the block because the kept ad's handlers still refer to it after the first
  // world is gone.
  Notes notes;
  {
    AdWorld a(R"({"admob": {"interstitial": {"loadDelay": 0}}})");
    kept = admobInterstitial(a, notes);
    kept->load(eng::AdmobRequest());
    a.sim().appLovin().preloadInterstitial();
    a.sim().orvid().initialise("game", true);
    a.w.frames(2);
    ASSERT_TRUE(kept->isLoaded());
    // The first world ends with an ad on screen, so a cover that leaked into the next world would
    // be seen.
    kept->show();
    ASSERT_TRUE(a.sim().fullScreenAdShowing());
  }
  AdWorld b;
  auto& sim = b.sim();
  EXPECT_TRUE(sim.records().empty());
  EXPECT_FALSE(sim.fullScreenAdShowing());
  EXPECT_FALSE(sim.appLovin().hasPreloadedInterstitial());
  EXPECT_FALSE(sim.orvid().initialised());
  EXPECT_FALSE(kept->isLoaded());
  notes.clear();
  // An ad from a finished world must do nothing: no handler runs, and the new world records
  // neither the load nor the show.
  kept->load(eng::AdmobRequest());
  kept->show();
  b.w.frames(3);
  EXPECT_TRUE(notes.empty());
  EXPECT_TRUE(sim.records().empty());
  EXPECT_FALSE(sim.fullScreenAdShowing());
}

TEST(AdSimulation, SameSeedGivesTheSameAnswers) {
  auto answers = [](uint64_t seed) {
    // With a fill of 0.5 each load depends on a random draw, so the answers can differ from seed
    // to seed.
    AdWorld a(R"({"admob": {"interstitial": {"fill": 0.5, "loadDelay": 0}}})", seed);
    Notes notes;
    std::vector<std::shared_ptr<eng::AdmobInterstitial>> ads;
    // The ads draw from a stream of their own: the game's sequence goes on as if they never loaded.
    const uint64_t gameDraw = eng::Random::save().s[0];
    for (int i = 0; i < 24; ++i) {
      ads.push_back(admobInterstitial(a, notes));
      ads.back()->load(eng::AdmobRequest());
    }
    EXPECT_EQ(eng::Random::save().s[0], gameDraw);
    a.w.frames(2);
    std::string out;
    // One digit per answer, 1 for loaded and 0 for failed. 24 ads must give 24 digits, so each ad
    // answers exactly once.
    for (auto& n : notes) out += n == "admob loaded" ? '1' : '0';
    return out;
  };
  std::string first = answers(7);
  EXPECT_EQ(first.size(), 24u);
  EXPECT_EQ(first, answers(7));
  EXPECT_NE(first, answers(8));
  // Both outcomes must occur, because a string of equal digits would match for the same seed
  // without showing that anything was drawn.
  EXPECT_NE(first.find('1'), std::string::npos);
  EXPECT_NE(first.find('0'), std::string::npos);
}

TEST(AdSimulation, RecordsSayWhatTheGameAskedFor) {
  AdWorld a;
  auto& sim = a.sim();
  sim.admob().initialise("app-1");
  auto ad = sim.admob().createInterstitial(eng::AdmobNetwork::kTestInterstitialUnit);
  ad->load(eng::AdmobRequest().addExtra("npa", "1"));
  // No frame has run since load(), so the ad cannot be ready yet, and the show is recorded with
  // the result "not loaded".
  ad->show();
  sim.chartboost().addDataUseConsent(eng::ChartboostGdprConsent::NonBehavioral);
  sim.chartboost().addDataUseConsent(eng::ChartboostCcpaConsent::OptOutSale);
  sim.appLovin().setHasUserConsent("false");
  eng::OrvidMetaData meta("gdpr");
  meta.set("consent", "false");
  sim.orvid().setMetaData(meta);
  // Records are written as the calls are made, in call order: no frame is stepped anywhere in this
  // test.
  EXPECT_EQ(a.recordTexts(), (Notes{
                                 "admob initialise appId=app-1",
                                 "admob create interstitial 'admob-test/interstitial'",
                                 "admob load interstitial 'admob-test/interstitial' npa=1",
                                 "admob show interstitial 'admob-test/interstitial' result=not loaded",
                                 "chartboost consent gdpr=non-behavioral",
                                 "chartboost consent ccpa=opt-out-sale",
                                 "applovin consent consent=false",
                                 "orvid metadata 'gdpr' consent=false",
                             }));
  // Record 2 is the load, after initialise and create. Its extra can be looked up by key as well
  // as read in the text.
  EXPECT_EQ(sim.records()[2].detail("npa"), "1");
}

}  // namespace
