// The ad test panel: each button reaches its one manager operation through the accessor, the toggles
// change a setting and nothing else, and the scene buttons step through the build order.
#include "ads/AdsButtoncalling.h"

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "engine/ui/UiSystem.h"

using adstest::AdSetup;
using adstest::AdsWorld;
using adstest::json;
using game::AdsManager;

namespace {

// The tests read the manager's traces, so logging is on. AdTest comes third in the build order,
// after StartUp and Next, which gives it index 2.
AdSetup panel() {
  AdSetup s;
  s.manager = {{"debugLogEnable", true}};
  s.gameScenes = {"AdTest"};
  return s;
}

// A failed assertion here ends only this helper, not the calling test. The extra frame lets work
// started by the click run before the caller looks at the result.
void press(AdsWorld& a, const std::string& button) {
  auto result = a.w->system<eng::UiSystem>().click("/Canvas/" + button);
  ASSERT_TRUE(result) << button << ": " << result.reason;
  a.w.frames(1);
}

}  // namespace

TEST(AdsButtoncalling, EachButtonCallsItsManagerOperation) {
  std::vector<std::pair<std::string, std::string>> cases = {
      {"ShowInterstitial", "ShowInterstitial_Admob At Adsmanager"},
      {"ShowApplovin", "ShowAppLovin Interstitial At Adsmanager"},
      {"ShowChartBoost", "ShowChartBoost At Adsmanager"},
      {"ShowOrvidAd", "Show Orvid Ad At Adsmanager"},
      {"showfbinterstitial", "ShowInterstitial_FB At Adsmanager"},
      {"HideBanner", "HideBanner At Adsmanager"},
      {"ShowAdmobBanner", "ShowAdmob_Banner At Adsmanager"},
      {"ShowFBBanner", "Loading Banner At Adsmanager"},
      {"ShowOrvidBanner", "Show_Orvid_BannerWhenReady At Adsmanager"},
      {"ShowRewardeAd", "ShowAdmob_RewardAd At Adsmanager"},
      {"ShowApplovinRewardeAd", "ShowAppLovin Rewarded Video At Adsmanager"},
      {"ShowOrvidRewardeAd", "ShowOrvid_RewardAd At Adsmanager"},
      {"ShowFB_RewardedVideo", "Show_FB_RewardedVideo At Adsmanager"},
  };
  AdsWorld a(panel());
  // The manager is placed by the start-up scene and stays alive when AdTest replaces it, so the
  // buttons find an existing instance.
  a.settle(2);
  ASSERT_TRUE(a.w.loadScene("AdTest"));
  for (auto& [button, trace] : cases) {
    SCOPED_TRACE(button);
    a.clear();
    press(a, button);
    ASSERT_FALSE(a.w.log().empty());
    // The accessor's own message must be the first line after the click, which shows that the
    // button went through the accessor before the operation wrote its trace.
    EXPECT_EQ(a.w.log().front(), "instance not created********");
    EXPECT_TRUE(a.w.logged(trace));
    // A full-screen ad left open would carry over into the next button's case.
    if (a.sim().fullScreenAdShowing()) a.sim().closeCover();
    a.w.frames(2);
  }
  // The banner comes half a second later; the native ad shows once one has arrived.
  a.clear();
  press(a, "ShowBanner");
  a.w.seconds(0.6);
  EXPECT_TRUE(a.w.logged("ShowBanner At Adsmanager"));
  press(a, "shownativead");
  EXPECT_TRUE(a.w.object("/Adsmanager/AdCanvas/NativeAdPanel").activeSelf());
}

TEST(AdsButtoncalling, TogglesSwitchOnlyTheSetting) {
  AdsWorld a(panel());
  a.settle(2);
  ASSERT_TRUE(a.w.loadScene("AdTest"));
  std::vector<std::pair<std::string, bool AdsManager::*>> toggles = {
      {"OnAdmobToggle", &AdsManager::Enable_AdmobAdNetwork},
      {"OnOrvidToggle", &AdsManager::Enable_OrvidAdNetwork},
      {"OnApplovinToggle", &AdsManager::Enable_ApplovinAdNetwork},
      {"OnChartboostToggle", &AdsManager::Enable_ChartboostAdNetwork},
      {"OnFacebookToggle", &AdsManager::Enable_FaceBookAdNetwork},
  };
  for (auto& [button, setting] : toggles) {
    SCOPED_TRACE(button);
    a.clear();
    // The settings start switched on, so the first press turns one off and the second turns it on
    // again. The empty call list between them shows that no network was asked for anything.
    press(a, button);
    EXPECT_FALSE(a.manager().*setting);
    EXPECT_TRUE(a.calls().empty());
    press(a, button);
    EXPECT_TRUE(a.manager().*setting);
  }
  // Switched off, AdMob's chain stops at once.
  press(a, "OnAdmobToggle");
  // Cleared after the toggle, so a record found below could only come from the interstitial
  // button. No other network is asked in AdMob's place either.
  a.clear();
  press(a, "ShowInterstitial");
  EXPECT_TRUE(a.calls().empty());
}

TEST(AdsButtoncalling, SceneButtonsStepThroughTheBuildOrderAndStopAtItsEnds) {
  AdSetup s = panel();
  // The start-up scene has no canvas to click on, so a bare panel component is added and its
  // method is called directly.
  s.startUpObjects.push_back(
      {{"name", "FirstPanel"}, {"components", json::array({{{"type", "AdsButtoncalling"}}})}});
  AdsWorld a(s);
  a.settle(0.5);
  a.w.get<game::AdsButtoncalling>("/FirstPanel").PrevScene();
  a.w.frames(2);
  EXPECT_EQ(a.scene(), "StartUp");
  // StartUp has index 0, so one step back asks for -1, which is logged while the scene stays.
  EXPECT_TRUE(a.w.logged("no scene at build index -1"));

  ASSERT_TRUE(a.w.loadScene("AdTest"));
  // AdTest is the last scene, so the step forward from index 2 leads nowhere, and the step back
  // then reaches index 1, Next.
  press(a, "NextScene");
  a.w.frames(2);
  EXPECT_EQ(a.scene(), "AdTest");
  press(a, "PrevScene");
  a.w.frames(2);
  EXPECT_EQ(a.scene(), "Next");
}

TEST(AdsButtoncalling, APanelWithoutAManagerBringsOneFromTheTemplate) {
  AdSetup s = panel();
  // No scene places a manager here, but the template is still in the content folder, so the
  // accessor can make one from it.
  s.startUpObjects = json::array();
  s.consent = 1;
  AdsWorld a(s);
  ASSERT_TRUE(a.w.loadScene("AdTest"));
  press(a, "showfbinterstitial");
  EXPECT_TRUE(a.w.logged("instance created********"));
  EXPECT_TRUE(a.w.find("/Adsmanager"));
  EXPECT_TRUE(a.called("audience load interstitial"));
}
