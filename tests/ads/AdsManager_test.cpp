// The ad manager's life: start-up on a first and a later run, the shared accessor, a second manager,
// network set-up; then the consent answer, review, links and analytics.
#include "ads/AdsManager.h"

#include <gtest/gtest.h>

#include "ads/AdmobEvent.h"
#include "ads/AdsFixture.h"
#include "engine/core/MissingReference.h"
#include "engine/platform/Application.h"
#include "engine/platform/ads/AnalyticsService.h"
#include "engine/ui/UiSystem.h"

using adstest::AdSetup;
using adstest::AdsWorld;
using adstest::json;
using game::AdsManager;

namespace {

// Switches on the manager's debugLogEnable for cases that look for its trace lines. The setup is
// taken by value, so the caller's own copy stays as it was.
AdSetup traced(AdSetup s = {}) {
  s.manager["debugLogEnable"] = true;
  return s;
}

// Stores a consent value before the world runs, so the manager finds one when it wakes: 1 agreed,
// 0 refused. Passing -2 would make this a first run again, because AdsWorld then writes nothing.
AdSetup laterRun(int consent = 1) {
  AdSetup s = traced();
  s.consent = consent;
  return s;
}

}  // namespace

TEST(AdsManager, FirstRunAsksForConsentRequestsNonPersonalisedAdsAndWaitsForTheAnswer) {
  AdsWorld a(traced());
  a.startUp();
  // No frame has run yet, so it is the wake, not the start, that stores -1 (asked, not answered)
  // and opens the dialog.
  EXPECT_EQ(a.w.prefs().getInt("GDPRPolicy"), -1);
  EXPECT_TRUE(a.w.object("/Adsmanager/AdCanvas/GDPRDialoge").activeSelf());
  a.w.frames(1);  // start
  // The first AdMob interstitial goes out at once, before anyone answered.
  EXPECT_TRUE(a.called("admob load interstitial npa=1")) << ::testing::PrintToString(a.calls());
  // Ten seconds is well past the three after which an answered run moves on, so staying in StartUp
  // shows that the wait ends with an answer and not with time.
  a.w.seconds(10);
  EXPECT_EQ(a.scene(), "StartUp");
  EXPECT_FALSE(a.w.logged("splash deactive"));
  EXPECT_FALSE(a.w.logged("InitializeBanner At Adsmanager"));
  // Wake, enable and start trace in that order.
  auto& log = a.w.log();
  auto at = [&](const char* line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
  EXPECT_LT(at("Adsmanager Awaked"), at("Adsmanager Enabled"));
  EXPECT_LT(at("Adsmanager Enabled"), at("Adsmanager Started"));
  EXPECT_LT(at("Adsmanager Started"), at("Initialization of All ads"));
}

TEST(AdsManager, LaterRunLoadsTheNextSceneAfterThreeSecondsAndSetsUpTheBannerAfterAThird) {
  // A refusal counts as an answer just as an agreement does: both runs must skip the dialog and
  // keep the same timing.
  for (int consent : {0, 1}) {
    SCOPED_TRACE(consent);
    AdsWorld a(laterRun(consent));
    a.startUp();
    a.w.frames(1);  // the manager starts
    // The delays count from the manager's start, so the clock is read after the frame that starts
    // it, not after the scene load.
    double started = a.w->time();
    EXPECT_FALSE(a.w.object("/Adsmanager/AdCanvas/GDPRDialoge").activeSelf());
    ASSERT_TRUE(a.w.stepUntil([&] { return a.w.logged("InitializeBanner At Adsmanager"); }, 1));
    EXPECT_NEAR(a.w->time() - started, 0.3, 0.02);
    // About 0.3 + 2.5 = 2.8 s after the start, just short of the three seconds, so the scene must
    // not have changed yet.
    a.w.seconds(2.5);
    EXPECT_EQ(a.scene(), "StartUp");
    ASSERT_TRUE(a.w.stepUntil([&] { return a.scene() == "Next"; }, 1));
    EXPECT_NEAR(a.w->time() - started, 3.0, 0.05);
    // The manager came along and is the same one.
    EXPECT_TRUE(a.w.find("/Adsmanager"));
    EXPECT_EQ(a.w.countLogged("Adsmanager Awaked"), 1);
  }
}

TEST(AdsManager, StartUpInitialisesTheEnabledNetworksInOrder) {
  AdsWorld a(laterRun());
  // A tenth of a second is less than the networks' one second load delay, so the records hold what
  // start-up itself asked for, before a load has answered and set off anything further.
  a.settle(0.1);
  EXPECT_EQ(a.calls({"initialise", "start", "cache", "autocache", "receiver", "listener"}),
            (std::vector<std::string>{"admob initialise", "audience initialise", "chartboost start",
                                      "chartboost cache interstitial", "chartboost autocache",
                                      "applovin initialise", "applovin receiver", "orvid listener",
                                      "orvid initialise"}));
  // Loads are not among the actions filtered above, so these lines check that they were asked for,
  // not their place in the order.
  EXPECT_TRUE(a.called("admob load native"));
  EXPECT_TRUE(a.called("audience load interstitial"));
  EXPECT_TRUE(a.called("applovin load interstitial"));
  // No rewarded video at start-up unless asked for.
  EXPECT_EQ(a.calls({"create"}), (std::vector<std::string>{"admob create interstitial", "admob create native",
                                                           "audience create interstitial"}));
  // The AppLovin key is held, never written out.
  for (auto& line : a.w.log()) EXPECT_EQ(line.find("applovin-sdk-key"), std::string::npos) << line;
}

TEST(AdsManager, StartUpSkipsWhatIsDisabledOrNeedsADevice) {
  // The calls in `present` show that start-up did run, so that those in `absent` are missing
  // because of the setting and not because nothing happened at all.
  struct Case {
    const char* name;
    json manager;
    bool editor;
    std::vector<std::string> absent, present;
  };
  std::vector<Case> cases = {
      {"orvid off",
       {{"Enable_OrvidAdNetwork", false}},
       false,
       {"orvid listener", "orvid initialise"},
       {"admob initialise"}},
      {"editor",
       json::object(),
       true,
       {"audience initialise", "audience load interstitial", "applovin initialise"},
       {"admob initialise", "orvid initialise", "chartboost start"}},
      {"admob and chartboost off",
       {{"Enable_AdmobAdNetwork", false}, {"Enable_ChartboostAdNetwork", false}},
       false,
       {"admob initialise", "admob load interstitial", "admob load native", "chartboost start"},
       {"orvid initialise"}},
      {"rewarded on",
       {{"RewardedVideoActive", true}},
       false,
       {},
       {"audience load rewarded", "applovin load rewarded", "admob load rewarded npa=0"}},
      {"rewarded on, editor",
       {{"RewardedVideoActive", true}},
       true,
       {"audience load rewarded", "applovin load rewarded"},
       {"admob load rewarded npa=0"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdSetup s = laterRun();
    // update() replaces only the keys the case names; assigning the object would drop the
    // debugLogEnable that laterRun() put there.
    s.manager.update(c.manager);
    s.editorMode = c.editor;
    AdsWorld a(s);
    a.settle(0.1);
    for (auto& call : c.absent) EXPECT_FALSE(a.called(call)) << call;
    for (auto& call : c.present) EXPECT_TRUE(a.called(call)) << call;
  }
}

TEST(AdsManager, ASecondManagerDestroysItselfAndTheFirstKeepsWorking) {
  AdsWorld a(laterRun());
  // Past the three second delay, so the first manager has been carried into Next before StartUp is
  // loaded again.
  a.settle(3.5);
  ASSERT_EQ(a.scene(), "Next");
  AdsManager* first = AdsManager::Instance.get();
  // From here on the log and the records belong to the second manager's short life, which is what
  // the checks below rely on.
  a.clear();
  a.w->scenes().load("StartUp");
  a.w.frames(3);
  EXPECT_EQ(a.w->findAll<AdsManager>(true).size(), 1u);
  EXPECT_EQ(AdsManager::Instance.get(), first);
  // Proves that a second manager did wake; without it, finding one manager could just mean that
  // the scene never made another.
  EXPECT_TRUE(a.w.logged("Adsmanager Awaked"));
  // The one going away neither set the networks up again nor left its receivers behind.
  EXPECT_FALSE(a.called("admob initialise"));
  EXPECT_TRUE(game::AdmobEvent::instance);
  // Cleared again so that the AdMob load below can only come from this call. Its npa=0 shows that
  // the surviving manager still goes by the stored agreement.
  a.clear();
  a.manager().ShowInterstitial_Admob();
  EXPECT_TRUE(a.called("admob load interstitial npa=0"));
  EXPECT_TRUE(a.w.errors().empty()) << a.w.errors().front();
}

TEST(AdsManager, AccessorCreatesTheManagerFromItsTemplateWhenThereIsNone) {
  AdSetup s = laterRun();
  // With nothing placed in the start-up scene, no manager exists until the accessor is called.
  s.startUpObjects = json::array();
  AdsWorld a(s);
  a.startUp();
  ASSERT_FALSE(AdsManager::Instance);
  AdsManager& made = AdsManager::instance();
  EXPECT_EQ(a.w.countLogged("instance created********"), 1);
  EXPECT_TRUE(made.object().keepAcrossLoads());
  // Each of these two calls finds the existing manager and logs "instance not created", which
  // gives the count of 2; the call that made it logged the other line, once.
  EXPECT_EQ(&AdsManager::instance(), &made);
  EXPECT_EQ(&AdsManager::instance(), &made);
  EXPECT_EQ(a.w.countLogged("instance not created********"), 2);
  EXPECT_EQ(a.w.countLogged("instance created********"), 1);
  // The accessor returns before the new manager has started, and the networks are set up in its
  // start, so frames must pass first.
  a.w.frames(2);
  EXPECT_TRUE(a.called("admob initialise"));
}

TEST(AdsManager, AccessorWithoutATemplateThrowsAMissingReference) {
  AdSetup s;
  s.withTemplate = false;
  // The default start-up scene places the template that this case leaves out, so its object list
  // has to be emptied as well.
  s.startUpObjects = json::array();
  AdsWorld a(s);
  a.startUp();
  EXPECT_THROW(AdsManager::instance(), eng::MissingReference);
  EXPECT_FALSE(a.w.logged("instance created********"));
}

TEST(AdsManager, ConsentAnswerReachesEachEnabledNetworkIsStoredAndChangesLaterRequests) {
  // `told` lists the consent calls in the order they must come, and `npa` is the flag the next
  // AdMob request must carry: "1" asks for non-personalised ads.
  struct Case {
    bool agree;
    bool enabled;
    std::vector<std::string> told;
    const char* npa;
  };
  // The last case has the three networks switched off: none of them is told, yet the answer is
  // still stored and still turns AdMob's flag to 0.
  std::vector<Case> cases = {
      {true,
       true,
       {"chartboost consent gdpr=behavioral", "chartboost consent ccpa=opt-in-sale",
        "applovin consent consent=true", "orvid metadata consent=true"},
       "0"},
      {false,
       true,
       {"chartboost consent gdpr=non-behavioral", "chartboost consent ccpa=opt-out-sale",
        "applovin consent consent=false", "orvid metadata consent=false"},
       "1"},
      {true, false, {}, "0"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "agree " << c.agree << " enabled " << c.enabled);
    AdSetup s;
    if (!c.enabled)
      s.manager = {{"Enable_ChartboostAdNetwork", false},
                   {"Enable_ApplovinAdNetwork", false},
                   {"Enable_OrvidAdNetwork", false}};
    s.editorMode = true;  // AppLovin hears the answer off the device too
    AdsWorld a(s);
    a.settle(0.5);
    // Start-up leaves records of its own; dropping them leaves only what the answer sends.
    a.clear();
    a.manager().SetGDPRActivation(c.agree);
    EXPECT_EQ(a.w.prefs().getInt("GDPRPolicy"), c.agree ? 1 : 0);
    EXPECT_EQ(a.calls({"consent", "metadata"}), c.told);
    // calls() does not print a record's unit, so the kind of metadata is checked on the records
    // themselves.
    for (auto& r : a.sim().records())
      if (r.action == "metadata") {
        EXPECT_EQ(r.unit, "gdpr");
      }
    EXPECT_FALSE(a.w.object("/Adsmanager/AdCanvas/GDPRDialoge").activeSelf());
    a.w.frames(1);
    a.manager().ShowInterstitial_Admob();
    EXPECT_TRUE(a.called(std::string("admob load interstitial npa=") + c.npa));
    // The answer starts the same three second delay as a later run; 3.2 s leaves a small margin
    // for frame steps.
    EXPECT_TRUE(a.w.stepUntil([&] { return a.scene() == "Next"; }, 3.2));
  }
}

TEST(AdsManager, AnAnswerOnTheDialogIsStoredAndMovesOnAfterTheDelay) {
  AdsWorld a;
  a.settle(0.5);
  ASSERT_TRUE(a.w->system<eng::UiSystem>().click("/Adsmanager/AdCanvas/GDPRDialoge/Panel/Refuse"));
  a.w.frames(1);
  EXPECT_EQ(a.w.prefs().getInt("GDPRPolicy"), 0);
  // At 2.9 s plus the one frame above, the delay is not over; the further 0.2 s takes it past
  // three seconds.
  a.w.seconds(2.9);
  EXPECT_EQ(a.scene(), "StartUp");
  a.w.seconds(0.2);
  EXPECT_EQ(a.scene(), "Next");
}

TEST(AdsManager, AStoredValueThatIsNoAnswerAsksAgainAndTheAnswerReplacesIt) {
  // Values on both sides of the valid -1..1. None may be -2, which the fixture reads as "store
  // nothing".
  for (int stored : {2, -7, 1000000}) {
    SCOPED_TRACE(stored);
    AdsWorld a(laterRun(stored));
    a.startUp();
    EXPECT_TRUE(a.w.logged(std::string("\"GDPRPolicy\" is ") + std::to_string(stored) +
                           ", not a consent answer (-1, 0 or 1): asking again"));
    EXPECT_EQ(a.w.prefs().getInt("GDPRPolicy"), -1);
    EXPECT_TRUE(a.w.object("/Adsmanager/AdCanvas/GDPRDialoge").activeSelf());
    // Four seconds would be enough to reach Next if the bad value had been taken for an answer.
    a.w.seconds(4);
    EXPECT_EQ(a.scene(), "StartUp");
    ASSERT_TRUE(a.w->system<eng::UiSystem>().click("/Adsmanager/AdCanvas/GDPRDialoge/Panel/Agree"));
    a.w.frames(1);
    EXPECT_EQ(a.w.prefs().getInt("GDPRPolicy"), 1);
    EXPECT_TRUE(a.w.stepUntil([&] { return a.scene() == "Next"; }, 3.1));
  }
}

TEST(AdsManager, ConsentChangedOutsideTheStartUpSceneStaysInThatScene) {
  AdsWorld a(laterRun());
  a.settle(3.5);
  ASSERT_EQ(a.scene(), "Next");
  // Start-up already logged the banner line once, so after this clear the line found below shows
  // that the change of consent set the banner up again.
  a.clear();
  a.manager().SetGDPRActivation(false);
  a.w.seconds(4);
  EXPECT_EQ(a.scene(), "Next");
  EXPECT_FALSE(a.w.logged("splash deactive"));
  EXPECT_TRUE(a.w.logged("InitializeBanner At Adsmanager"));
  EXPECT_EQ(a.w.prefs().getInt("GDPRPolicy"), 0);
}

TEST(AdsManager, ReviewLaunchesTheFlowItGotAndEndsSilentlyOnAnError) {
  for (float errors : {0.0f, 1.0f}) {
    SCOPED_TRACE(errors);
    AdSetup s = laterRun();
    // Probabilities of 0 and 1 make the outcome certain, and the 0.5 s delay lets the answer
    // arrive within the one second waited below.
    s.sim = {{"review", {{"delay", 0.5}, {"errorProbability", errors}}}};
    AdsWorld a(s);
    a.settle(0.5);
    a.clear();
    a.manager().InAppReview();
    a.w.seconds(1);
    auto review = a.calls({"request", "launch"});
    std::vector<std::string> expected{"review request result=ok", "review launch"};
    if (errors > 0) expected = {"review request result=error"};
    EXPECT_EQ(review, expected);
    EXPECT_TRUE(a.w.errors().empty());
  }
}

TEST(AdsManager, LinksOpenThroughTheApplication) {
  AdsWorld a(laterRun());
  a.settle(0.1);
  std::vector<std::string> opened;
  // Collects the addresses instead of handing them to a browser, in the order in which they are
  // asked for.
  a.w->app().setLinkOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  a.manager().RateUs();
  a.manager().MoreApps();
  a.manager().PrivacyPolicy();
  // Compared with the manager's own fields, so the links in the template can change without
  // touching this test.
  EXPECT_EQ(opened,
            (std::vector<std::string>{a.manager().rateUsLink_Android, a.manager().moreAppsLink_Android,
                                      a.manager().PrivacyPloicyURL_Android}));
  for (auto& url : opened) EXPECT_TRUE(eng::Application::allowedLink(url)) << url;
}

TEST(AdsManager, AnalyticsEventsCarryTheLevelIndex) {
  AdsWorld a(laterRun());
  a.settle(0.1);
  a.manager().OrvidAnalytics_levelStart(1);
  a.manager().OrvidAnalytics_levelComplete(1);
  std::ifstream in(a.sim().analytics().file());
  std::vector<json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  // An assertion that stops the test, because the lines below index into the vector.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "level_start");
  // The "level" field repeats the event's name; the index itself is carried only in "params".
  EXPECT_EQ(lines[0]["level"], "level_start");
  EXPECT_EQ(lines[0]["params"], (json{{"level_index", 1}}));
  EXPECT_EQ(lines[1]["event"], "level_complete");
  EXPECT_EQ(lines[1]["level"], "level_complete");
  EXPECT_EQ(lines[1]["params"], (json{{"level_index", 1}}));
}

TEST(AdsManager, AManagerFirstMadeInALaterSceneKeepsThePlayerThere) {
  AdsWorld a(laterRun());
  // Goes straight to Next without startUp(), so the accessor makes the manager there. Four seconds
  // then cover both delays: the banner's must take effect, the scene change must not.
  ASSERT_TRUE(a.w.loadScene("Next"));
  AdsManager::instance();
  a.w.seconds(4);
  EXPECT_EQ(a.scene(), "Next");
  EXPECT_FALSE(a.w.logged("splash deactive"));
  EXPECT_TRUE(a.w.logged("InitializeBanner At Adsmanager"));
}
