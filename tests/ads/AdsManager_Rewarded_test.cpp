// Rewarded video: which networks are asked in which order, what is loaded when none is ready, and the
// Audience Network rewarded video's life from load to close.
#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "ads/AdsManager.h"

using adstest::AdSetup;
using adstest::AdsWorld;
using adstest::json;
using game::AdsManager;

namespace {

using Strings = std::vector<std::string>;

// Rewarded videos ready (after start-up) on the networks named, never filling on the others.
AdSetup rewarded(const std::string& ready, bool loadAtStartUp = true, bool editor = false) {
  // Chartboost is left out of the loop because the rewarded chain does not ask it. Readiness is
  // again a substring match on the network's name.
  AdSetup s;
  // `loadAtStartUp` decides whether the manager requests rewarded videos while starting. Without
  // it they stay unloaded until a check or a show asks for them.
  s.manager = {{"debugLogEnable", true}, {"RewardedVideoActive", loadAtStartUp}};
  s.editorMode = editor;
  for (const char* network : {"admob", "applovin", "audience", "orvid"})
    s.sim[network]["rewarded"]["fill"] = ready.find(network) != std::string::npos ? 1 : 0;
  return s;
}

// The checks asked, in order, from the traces.
Strings checksAsked(AdsWorld& a) {
  // Relies on tracing being on and on each check writing a line that begins with its own name. The
  // rfind at position 0 matches only at the start of a line, and the text up to the first space is
  // kept.
  Strings out;
  for (auto& line : a.w.log())
    if (line.rfind("Check_", 0) == 0) out.push_back(line.substr(0, line.find(' ')));
  return out;
}

}  // namespace

// Both networks are ready, so each method stops at its first question, and the single check traced
// reveals which network that is. A check that succeeds makes no network call.
TEST(AdsManagerRewarded, CheckAsksAppLovinFirstButShowPrefersTheAudienceNetwork) {
  AdsWorld a(rewarded("applovin audience"));
  a.settle(2.5);
  a.clear();
  EXPECT_TRUE(a.manager().CheckRewardedVideoIsAvailable());
  EXPECT_EQ(checksAsked(a), (Strings{"Check_ApplovinRewardedVideo"}));
  EXPECT_TRUE(a.calls().empty());
  a.clear();
  a.manager().ShowRewardedVideo();
  EXPECT_EQ(checksAsked(a), (Strings{"Check_FB_RewardedVideo"}));
  EXPECT_EQ(a.requests(), (Strings{"audience show rewarded"}));
}

// Together with the test above, the rows fix the order audience, applovin, admob, orvid: "applovin
// admob" shows AppLovin and "admob orvid" shows AdMob.
TEST(AdsManagerRewarded, ShowTakesTheFirstReadyInItsOwnOrder) {
  struct Case {
    const char* ready;
    Strings shown;
  };
  std::vector<Case> cases = {
      {"admob orvid", {"admob show rewarded"}},
      {"orvid", {"orvid show rewarded"}},
      {"applovin admob", {"applovin show rewarded"}},
      {"", {}},  // nothing ready: nothing shown and nothing loaded
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.ready);
    AdsWorld a(rewarded(c.ready));
    a.settle(2.5);
    a.clear();
    a.manager().ShowRewardedVideo();
    EXPECT_EQ(a.requests(), c.shown);
  }
}

TEST(AdsManagerRewarded, NothingReadyLoadsOnAllFourAndALaterCheckFindsOne) {
  // The networks would all fill, but `false` keeps the start-up loads away, so nothing is ready at
  // the first check.
  AdSetup s = rewarded("admob applovin audience orvid", false);
  s.sim["orvid"]["rewarded"]["loadDelay"] = 3;  // its placement loads from start-up on, but slowly
  AdsWorld a(s);
  a.settle(2);
  EXPECT_FALSE(a.called("admob load rewarded npa=1"));  // not loaded at start-up
  a.clear();
  // The answer is false, yet asking has a side effect: each check that finds nothing starts a
  // load, or for Orvid an initialise.
  EXPECT_FALSE(a.manager().CheckRewardedVideoIsAvailable());
  EXPECT_EQ(checksAsked(a), (Strings{"Check_ApplovinRewardedVideo", "Check_ShowAdmob_RewardAd",
                                     "Check_Orvid_RewardAd", "Check_FB_RewardedVideo"}));
  EXPECT_EQ(a.calls({"initialise", "load"}),
            (Strings{"applovin initialise", "applovin load rewarded", "admob load rewarded npa=1",
                     "orvid initialise", "audience load rewarded"}));
  // Enough time for a load started by the failed check to finish, so the same question now gets
  // true.
  a.w.seconds(2);
  EXPECT_TRUE(a.manager().CheckRewardedVideoIsAvailable());
}

// AppLovin is set to fill and to load at start-up, so being off the device is the only reason left
// for the refusal. Neither method leaves a trace or a call.
TEST(AdsManagerRewarded, OffTheDeviceAppLovinIsNeverReadyAndItsShowDoesNothing) {
  AdsWorld a(rewarded("applovin", true, true));
  a.settle(2.5);
  a.clear();
  EXPECT_FALSE(a.manager().Check_ApplovinRewardedVideo());
  a.manager().ShowApplovinRewardedVideo();
  EXPECT_TRUE(a.calls().empty());
  EXPECT_TRUE(a.w.log().empty());
}

TEST(AdsManagerRewarded, AudienceNetworkVideoIsDisposedOnCloseAndNotLoadedAgain) {
  AdsWorld a(rewarded("audience"));
  a.settle(2.5);
  EXPECT_TRUE(a.w.logged("RewardedVideo ad loaded."));
  EXPECT_TRUE(a.w.logged("Ad loaded and is valid. Click show to present!"));
  // Held so that the object can be compared after the close. Unlike the interstitial, the field
  // keeps pointing at the disposed video.
  auto video = AdsManager::rewardedVideoAd_FB;
  a.manager().Show_FB_RewardedVideo();
  EXPECT_FALSE(a.manager().Check_FB_RewardedVideo());  // false from the show on
  a.clear();
  ASSERT_TRUE(a.w.stepUntil([&] { return a.w.logged("Rewarded video ad did close."); }, 6));
  EXPECT_TRUE(a.w.logged("Rewarded video ad validated by server"));
  EXPECT_TRUE(video->isDisposed());
  EXPECT_EQ(AdsManager::rewardedVideoAd_FB, video);  // the reference stays
  EXPECT_FALSE(a.w.logged("Rewarded video activity destroyed without being closed first."));
  // Waits long enough for a reload to show up if closing had started one.
  a.w.seconds(2);
  EXPECT_TRUE(a.calls({"load"}).empty());
  EXPECT_FALSE(a.manager().Check_FB_RewardedVideo());
  a.clear();
  a.manager().Show_FB_RewardedVideo();
  // The whole log is compared, so a show after the close writes these two lines and nothing else.
  EXPECT_EQ(a.w.log(),
            (Strings{"Show_FB_RewardedVideo At Adsmanager", "Ad not loaded. Click load to request an ad."}));
  EXPECT_TRUE(a.calls().empty());
}

TEST(AdsManagerRewarded, AdmobVideoReportsItsRewardAndIsRequestedWhenNoneIsLoaded) {
  AdsWorld a(rewarded("admob"));
  a.settle(2.5);
  EXPECT_TRUE(a.w.logged("HandleRewardedAdLoaded event received"));
  a.clear();
  // With a video loaded, the call only shows it; the next request waits until a later call finds
  // none.
  a.manager().ShowAdmob_RewardAd();
  EXPECT_EQ(a.requests(), (Strings{"admob show rewarded"}));
  ASSERT_TRUE(a.w.stepUntil([&] { return a.w.logged("HandleRewardedAdClosed event received"); }, 6));
  EXPECT_TRUE(a.w.logged("HandleRewardedAdOpening event received"));
  EXPECT_TRUE(a.w.logged("HandleRewardedAdRewarded event received for 10 coins"));
  a.clear();
  a.manager().ShowAdmob_RewardAd();  // used up: a new one is requested
  EXPECT_EQ(a.requests(), (Strings{"admob load rewarded npa=1"}));
}
