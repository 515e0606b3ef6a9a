// AdMob's events reach the manager through AdmobEvent's handlers, subscribed to each new ad object.
#include "ads/AdmobEvent.h"

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"

using adstest::AdSetup;
using adstest::AdsWorld;
using game::AdsManager;

TEST(AdmobEvent, InterstitialEventsAreTracedThroughTheManagersAccessor) {
  AdSetup s;
  s.manager = {{"debugLogEnable", true}};
  AdsWorld a(s);
  a.settle(2);
  EXPECT_TRUE(a.w.logged("HandleAdLoaded event received"));
  a.clear();
  // Keeps the object about to be shown, because the manager puts a new one in the static field
  // during the call.
  auto shown = AdsManager::admob_Interstitial;
  a.manager().ShowInterstitial_Admob();
  EXPECT_NE(AdsManager::admob_Interstitial, shown);  // requested again at once
  ASSERT_TRUE(a.w.stepUntil([&] { return a.w.logged("HandleAdClosed event received"); }, 4));
  EXPECT_TRUE(a.w.logged("HandleAdOpened event received"));
  // Each traced event read the switch through the accessor.
  int traced = a.w.countLogged(" event received");
  EXPECT_GE(a.w.countLogged("instance not created********"), traced);
  EXPECT_EQ(AdsManager::admob_Interstitial->unit(), "fake-admob-interstitial");
}

TEST(AdmobEvent, FailuresAreTracedWithTheirMessageAndNothingRetries) {
  AdSetup s;
  s.manager = {{"debugLogEnable", true}};
  s.consent = -2;
  // A fill of 0 makes the interstitial load fail with the given text, which must come back in the
  // trace.
  s.sim = {{"admob", {{"interstitial", {{"fill", 0}, {"failure", "Network error"}}}}}};
  AdsWorld a(s);
  a.settle(2);
  EXPECT_TRUE(a.w.logged("HandleFailedToReceiveAd event received with message: Network error"));
  a.clear();
  // The failed load was cleared from the records, and three seconds leave ample time for a
  // repeated request to appear.
  a.w.seconds(3);
  EXPECT_FALSE(a.called("admob load interstitial npa=1"));
}

TEST(AdmobEvent, TestModeUsesThePublishedTestUnits) {
  AdSetup s;
  // With the Audience Network banner off, AdMob is the first banner choice, so its banner unit is
  // created during start-up too.
  s.manager = {{"TestAdsEnable", true}, {"RewardedVideoActive", true}, {"EnableFaceBook_Banner", false}};
  s.consent = 1;
  AdsWorld a(s);
  a.settle(1);
  std::vector<std::string> units;
  for (auto& r : a.sim().records())
    if (r.network == "admob" && r.action == "create") units.push_back(r.unit);
  // Comparing the whole list checks the order of creation as well, and that no other AdMob unit
  // was created.
  EXPECT_EQ(units, (std::vector<std::string>{
                       eng::AdmobNetwork::kTestInterstitialUnit, eng::AdmobNetwork::kTestNativeUnit,
                       eng::AdmobNetwork::kTestRewardedUnit, eng::AdmobNetwork::kTestBannerUnit}));
  // Without this check the loop below would pass when there is no such record at all.
  EXPECT_TRUE(a.called("orvid initialise"));
  for (auto& r : a.sim().records())
    if (r.network == "orvid" && r.action == "initialise") {
      EXPECT_EQ(r.detail("testMode"), "true");
    }
}
