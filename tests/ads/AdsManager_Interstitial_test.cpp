// Interstitials: each entry point's fall-through chain over the networks that have an ad ready, where a
// disabled network (or AppLovin off the device) ends it, and what is requested again afterwards.
#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "ads/AdsManager.h"

using adstest::AdSetup;
using adstest::AdsWorld;
using adstest::json;
using game::AdNetworkPriorities;
using game::AdsManager;

namespace {

using Strings = std::vector<std::string>;

// A first run (no answer yet, so nothing else moves) whose interstitials are ready on the networks named
// in `ready` and never fill on the others.
AdSetup withReady(const std::string& ready, const json& manager = json::object(), bool editor = false) {
  // `ready` is a plain list such as "admob orvid". The manager options are copied in first and
  // tracing is switched on over them, so a row cannot turn tracing off.
  AdSetup s;
  s.manager = manager;
  // A row written as `{}` arrives here as a null json value, and this subscript turns it into an
  // object before the key is stored.
  s.manager["debugLogEnable"] = true;
  s.editorMode = editor;
  // Readiness is a substring search, which works because no network's name is contained in
  // another's. With "applovin audience", those two fill with probability 1 and the other three
  // with 0; an empty string matches none of them.
  for (const char* network : {"admob", "applovin", "audience", "chartboost", "orvid"})
    s.sim[network]["interstitial"]["fill"] = ready.find(network) != std::string::npos ? 1 : 0;
  return s;
}

}  // namespace

// Each row calls one entry point once and compares the full list of requests that follow, so a
// missing, extra or reordered request fails the row.
TEST(AdsManagerInterstitial, EachEntryFallsThroughToTheNextReadyNetwork) {
  using Entry = void (AdsManager::*)();
  // Member pointers let one table drive five methods. The call through `.*` below needs the
  // manager object on its left.
  const Entry admob = &AdsManager::ShowInterstitial_Admob, applovin = &AdsManager::ShowAppLovin,
              chartboost = &AdsManager::ShowChartBoost, orvid = &AdsManager::ShowOrvidAd,
              audience = &AdsManager::ShowInterstitial_FB;
  // Each object turns off one network and leaves the other options as the fixture has them.
  const json noAppLovin = {{"Enable_ApplovinAdNetwork", false}}, noAdmob = {{"Enable_AdmobAdNetwork", false}},
             noOrvid = {{"Enable_OrvidAdNetwork", false}},
             noChartboost = {{"Enable_ChartboostAdNetwork", false}},
             noAudience = {{"Enable_FaceBookAdNetwork", false}};
  // These must match the recorded calls word for word. The AdMob request carries npa=1 because no
  // consent answer is stored in these runs.
  const std::string showAdmob = "admob show interstitial", showAppLovin = "applovin show interstitial",
                    showAudience = "audience show interstitial",
                    showChartboost = "chartboost show interstitial", showOrvid = "orvid show interstitial",
                    requestAdmob = "admob load interstitial npa=1",
                    loadAppLovin = "applovin load interstitial", loadAudience = "audience load interstitial",
                    cacheChartboost = "chartboost cache interstitial";
  // `editor` set to true stands for running off the device, where AppLovin takes no part.
  struct Case {
    const char* name;
    Entry entry;
    const char* ready;
    json manager;
    bool editor;
    // An empty list means the entry must request nothing at all, even with other networks ready.
    Strings expected;
  };
  // The order shows where a request is made. With only audience ready, the AdMob entry expects the
  // audience show, then the AppLovin load, then the AdMob request: a network asks again after the
  // rest of the chain has run. Chartboost is the other way round, caching before it passes on.
  // AdMob requests again even when its own ad was shown, whereas a shown AppLovin ad brings no new
  // load.
  std::vector<Case> cases = {
      {"admob ready", admob, "admob applovin audience", {}, false, {showAdmob, requestAdmob}},
      {"applovin next", admob, "applovin audience", {}, false, {showAppLovin, requestAdmob}},
      {"audience third", admob, "audience", {}, false, {showAudience, loadAppLovin, requestAdmob}},
      {"none ready", admob, "", {}, false, {loadAudience, loadAppLovin, requestAdmob}},
      {"applovin off ends it", admob, "audience", noAppLovin, false, {requestAdmob}},
      {"off the device it ends after admob", admob, "applovin audience", {}, true, {requestAdmob}},
      {"admob off", admob, "admob applovin audience", noAdmob, false, {}},
      {"applovin ready", applovin, "applovin audience", {}, false, {showAppLovin}},
      {"applovin then audience", applovin, "audience", {}, false, {showAudience, loadAppLovin}},
      {"applovin off the device", applovin, "applovin audience", {}, true, {}},
      {"chartboost ready", chartboost, "chartboost orvid audience", {}, false, {showChartboost}},
      {"chartboost then orvid", chartboost, "orvid audience", {}, false, {cacheChartboost, showOrvid}},
      {"chartboost to the end", chartboost, "", {}, false, {cacheChartboost, loadAudience}},
      {"orvid off ends it", chartboost, "audience", noOrvid, false, {cacheChartboost}},
      {"chartboost off", chartboost, "chartboost orvid audience", noChartboost, false, {}},
      {"orvid ready", orvid, "orvid audience", {}, false, {showOrvid}},
      {"orvid then audience", orvid, "audience", {}, false, {showAudience}},
      {"audience ready", audience, "audience", {}, false, {showAudience}},
      {"audience not ready", audience, "", {}, false, {loadAudience}},
      {"audience off", audience, "audience", noAudience, false, {}},
  };
  // A new world per row keeps an ad used up or requested in one row from changing the next.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld a(withReady(c.ready, c.manager, c.editor));
    // Two seconds let the start-up loads finish or fail. Clearing then drops their calls, so what
    // is left comes from the entry point alone.
    a.settle(2);
    a.clear();
    (a.manager().*c.entry)();
    EXPECT_EQ(a.requests(), c.expected);
    EXPECT_TRUE(a.w.errors().empty());
  }
}

// All five networks are ready here, so the first ad shown belongs to the entry that was picked and
// not to a fallback. 5 and -1 lie just past the two ends of the accepted range 0 to 4.
TEST(AdsManagerInterstitial, PriorityNamesTheEntryPointAndIgnoresOtherValues) {
  struct Case {
    int value;
    const char* trace;  // the entry's own trace, the first line written
    const char* shown;  // the network whose ad is shown
  };
  std::vector<Case> cases = {
      {0, "ShowInterstitial_Admob At Adsmanager", "admob"},
      {1, "Show Orvid Ad At Adsmanager", "orvid"},
      {2, "ShowChartBoost At Adsmanager", "chartboost"},
      {3, "ShowInterstitial_FB At Adsmanager", "audience"},
      {4, "ShowAppLovin Interstitial At Adsmanager", "applovin"},
      {5, nullptr, nullptr},
      {-1, nullptr, nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.value);
    AdsWorld a(withReady("admob applovin audience chartboost orvid"));
    a.settle(2);
    a.clear();
    a.manager().Show_Priority_InterStitialAd(static_cast<AdNetworkPriorities>(c.value));
    // Rows without a trace expect neither a log line nor a network call. Leaving the loop body
    // here also keeps the null pointers out of the string comparisons below.
    if (!c.trace) {
      EXPECT_TRUE(a.w.log().empty());
      EXPECT_TRUE(a.calls().empty());
      continue;
    }
    // Stops before front() is called on an empty list, which would be undefined.
    ASSERT_FALSE(a.w.log().empty());
    EXPECT_EQ(a.w.log().front(), c.trace);
    ASSERT_FALSE(a.calls({"show"}).empty());
    EXPECT_EQ(a.calls({"show"}).front(), std::string(c.shown) + " show interstitial");
  }
}

TEST(AdsManagerInterstitial, AudienceNetworkAdIsDisposedOnCloseAndTheNextLoadStarts) {
  AdsWorld a(withReady("audience"));
  a.settle(2);
  EXPECT_TRUE(a.w.logged("Interstitial ad loaded."));
  a.clear();
  a.manager().ShowInterstitial_FB();
  // Keeps hold of the object being shown, because closing it puts a new one in the static field
  // and the old one could no longer be checked.
  auto shown = AdsManager::interstitialAd_FB;
  // The show alone starts no load; the replacement is requested only on close.
  EXPECT_EQ(a.requests(), (Strings{"audience show interstitial"}));
  // Up for its three seconds, then closed: disposed, and the next one is on its way.
  ASSERT_TRUE(a.w.stepUntil([&] { return a.w.logged("Interstitial ad did close."); }, 4));
  EXPECT_TRUE(shown->isDisposed());
  EXPECT_NE(AdsManager::interstitialAd_FB, shown);
  EXPECT_TRUE(a.w.logged("Interstitial ad logged impression."));
  EXPECT_FALSE(a.w.logged("Interstitial activity destroyed without being closed first."));
  // Asked again before that one has loaded: yet another load, nothing shown.
  a.clear();
  // Taken before the second attempt, to prove that asking during a load swaps in another object
  // instead of waiting for the pending one.
  auto loading = AdsManager::interstitialAd_FB;
  a.manager().ShowInterstitial_FB();
  EXPECT_EQ(a.requests(), (Strings{"audience load interstitial"}));
  EXPECT_NE(AdsManager::interstitialAd_FB, loading);
}

// With no fill anywhere, the start-up load fails. Only a further call to the entry point starts
// another.
TEST(AdsManagerInterstitial, AudienceNetworkFailureIsOnlyTraced) {
  AdsWorld a(withReady(""));
  a.settle(2);
  EXPECT_TRUE(a.w.logged("Interstitial ad failed to load with error: No fill"));
  a.clear();
  a.w.seconds(3);
  EXPECT_TRUE(a.calls({"load"}).empty());  // no retry of its own
  // Two attempts with nothing loaded: two loads, each replacing the object.
  auto before = AdsManager::interstitialAd_FB;
  // Three references are compared in turn: `before` from start-up, `first` from this call, and the
  // field after the next call. Each must differ from the one before it.
  a.manager().ShowInterstitial_FB();
  auto first = AdsManager::interstitialAd_FB;
  a.manager().ShowInterstitial_FB();
  EXPECT_EQ(a.requests(), (Strings{"audience load interstitial", "audience load interstitial"}));
  EXPECT_NE(first, before);
  EXPECT_NE(AdsManager::interstitialAd_FB, first);
}
