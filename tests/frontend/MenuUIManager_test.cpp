// The menu manager: the back key and the exit dialog, the click sound, the object it shows while the
// garage is on screen, the delayed load of the level, the privacy dialogs, the links, and what it asks of
// the ad manager (banner, interstitials).
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/AdsManager.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/scene/SceneManager.h"
#include "frontend/MenuUIManager.h"
#include "support/TestWorld.h"

namespace {

// Calls the menu manager's methods directly on a scene of bare objects that stand for the screens
// and dialogs, with no buttons to switch them. Exit starts active and Loading and Consent
// inactive, so the manager itself has to hide the first and show the others. Effects outside the
// scene are read from the audio voices, the ad simulation's records and a list of opened links.
constexpr const char* kScene = R"({"objects": [
  {"name": "Menu", "components": [
     {"type": "AudioSource"},
     {"type": "MenuUIManager", "buttonSound": "ButtonClick",
      "mainMenuBg": "/Canvas/MainMenu", "robotSelectionBg": "/Canvas/Garage",
      "robotSelectionBgFireButton": "/Canvas/Garage/View", "levelSelectionBg": "/Canvas/Levels",
      "loading": "/Canvas/Loading", "exitPanel": "/Canvas/Exit",
      "privacyPolicySettingDialogue": "/Canvas/Privacy", "GDPRSettingDialogue": "/Canvas/Consent"}]},
  {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "MainMenu"},
    {"name": "Garage", "children": [{"name": "View", "active": false}]},
    {"name": "Levels"},
    {"name": "Loading", "active": false},
    {"name": "Exit"},
    {"name": "Privacy"},
    {"name": "Consent", "active": false}]}]})";

class MenuUIManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the scene loads; links are collected in order and reported as opened.
    w->app().setLinkOpener([this](const std::string& url) {
      links.push_back(url);
      return true;
    });
    w.load(kScene, "MainMenu");
    // The manager starts in this frame, which is when it hides the exit dialog.
    w.frames(1);
  }
  game::MenuUIManager& menu() { return w.get<game::MenuUIManager>("/Menu"); }
  // Reads the object's own flag, whatever its ancestors do.
  bool shown(const char* path) { return w.object(path).activeSelf(); }
  // Counts the voices the audio system holds, not presses. Tests that expect clicks read it before
  // running another frame, so no sound has had time to end.
  size_t clicks() { return w->system<eng::AudioSystem>().voices().size(); }
  // A record counts only if network, action and format all match.
  int records(const char* network, const char* action, const char* format) {
    auto& all = eng::AdSimulation::current().records();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const eng::AdRecord& r) {
      return r.network == network && r.action == action && r.format == format;
    }));
  }

  test::TestWorld w;
  std::vector<std::string> links;
};

TEST_F(MenuUIManagerTest, BackKeyOpensTheExitDialogNoHidesItYesQuits) {
  EXPECT_FALSE(shown("/Canvas/Exit"));  // hidden at start
  w.press(eng::Key::Escape);
  w.frames(1);
  EXPECT_TRUE(shown("/Canvas/Exit"));
  // The key opens the dialog and does not toggle it, so a second press leaves it open.
  w.press(eng::Key::Escape);
  w.frames(1);
  EXPECT_TRUE(shown("/Canvas/Exit"));
  EXPECT_TRUE(shown("/Canvas/MainMenu"));  // the key never changes screen
  EXPECT_EQ(clicks(), 0u);

  menu().No();
  EXPECT_FALSE(shown("/Canvas/Exit"));
  EXPECT_EQ(clicks(), 1u);
  EXPECT_FALSE(w->quitRequested());
  menu().Yes();
  EXPECT_TRUE(w->quitRequested());
}

TEST_F(MenuUIManagerTest, ExitOpensTheDialogWithoutAClickAndAsksAppLovinForAnAd) {
  // Shows and loads are added up, so the test holds whether an ad is ready to show or has to be
  // loaded first.
  int before = records("applovin", "show", "interstitial") + records("applovin", "load", "interstitial");
  menu().Exit();
  EXPECT_TRUE(shown("/Canvas/Exit"));
  EXPECT_EQ(clicks(), 0u);
  EXPECT_GT(records("applovin", "show", "interstitial") + records("applovin", "load", "interstitial"),
            before);
}

TEST_F(MenuUIManagerTest, GarageObjectShowsExactlyWhileTheGarageIsTheScreen) {
  using Op = void (game::MenuUIManager::*)();
  // Each step pairs a method with the state the garage object must have after it: on when entering
  // the garage from either side, off when leaving it either way.
  const std::pair<Op, bool> steps[] = {
      {&game::MenuUIManager::PlayMainMenu, true},       {&game::MenuUIManager::BackRobotSelection, false},
      {&game::MenuUIManager::PlayMainMenu, true},       {&game::MenuUIManager::PlayRobotSelection, false},
      {&game::MenuUIManager::BackLevelSelection, true},
  };
  size_t n = 0;
  for (auto& [op, view] : steps) {
    (menu().*op)();
    EXPECT_EQ(shown("/Canvas/Garage/View"), view) << n;
    // n is the step's index in the check above and, once incremented here, the number of clicks so
    // far; the fifth step expects 5 voices.
    EXPECT_EQ(clicks(), ++n);  // one click per press, overlapping
  }
  // The screens themselves are the buttons' business.
  EXPECT_TRUE(shown("/Canvas/MainMenu"));
  EXPECT_TRUE(shown("/Canvas/Garage"));
}

TEST_F(MenuUIManagerTest, LeavingTheGarageForTheLevelsRequestsAnAdmobInterstitialEachTime) {
  // Loads made during start-up are in the records too, so only the increase is compared.
  int before = records("admob", "load", "interstitial");
  menu().PlayRobotSelection();
  EXPECT_EQ(records("admob", "load", "interstitial"), before + 1);
  // Going back must not request an ad: the total after the second departure is before + 2, not
  // more.
  menu().BackLevelSelection();
  menu().PlayRobotSelection();
  EXPECT_EQ(records("admob", "load", "interstitial"), before + 2);
}

TEST_F(MenuUIManagerTest, BannerIsAskedForHalfASecondAfterStart) {
  // No consent answer yet: nothing else sets a banner up, so the first banner view is the menu's.
  ASSERT_EQ(records("audience", "create", "banner"), 0);
  // SetUp already ran one frame of about 0.017 s, so this reaches 0.467 s, just short of the half
  // second; the next 0.1 s passes it.
  w.seconds(0.45);
  EXPECT_EQ(records("audience", "create", "banner"), 0);
  w.seconds(0.1);
  EXPECT_EQ(records("audience", "create", "banner"), 1);
}

TEST_F(MenuUIManagerTest, PlayShowsTheLoadingOverlayAndLoadsTheLevelSceneLater) {
  menu().PlayLevelSelection();
  EXPECT_TRUE(shown("/Canvas/Loading"));
  EXPECT_EQ(clicks(), 1u);
  // Together with the wait below, this places the scene change between 0.75 and 0.85 s after the
  // press.
  w.seconds(0.75);
  EXPECT_EQ(w->scenes().activeName(), "MainMenu");
  ASSERT_TRUE(w.stepUntil([&] { return w->scenes().activeName() == "GamePlay"; }, 0.1));
}

TEST_F(MenuUIManagerTest, PrivacyDialogLeadsToTheConsentDialogOrWithdrawsConsent) {
  menu().YesPrivacySetting();
  EXPECT_FALSE(shown("/Canvas/Privacy"));
  EXPECT_TRUE(shown("/Canvas/Consent"));

  // The first answer hid this dialog, so it is shown again; otherwise the check that No hides it
  // would prove nothing. The stored 1 serves the same purpose for the withdrawal.
  w.object("/Canvas/Privacy").setActive(true);
  w.prefs().setInt("GDPRPolicy", 1);
  menu().NoPrivacySetting();
  EXPECT_FALSE(shown("/Canvas/Privacy"));
  EXPECT_EQ(w.prefs().getInt("GDPRPolicy"), 0);
  EXPECT_EQ(clicks(), 2u);
}

TEST_F(MenuUIManagerTest, LinkButtonsOpenTheManagersPages) {
  menu().RateUs();
  menu().MoreApps();
  menu().openprivacy();
  menu().OpenPrivacyPolicySetting();
  auto& ads = game::AdsManager::instance();
  // Compared with the manager's own fields, in the order of the calls; both privacy buttons lead
  // to the same page.
  EXPECT_EQ(links, (std::vector<std::string>{ads.rateUsLink_Android, ads.moreAppsLink_Android,
                                             ads.PrivacyPloicyURL_Android, ads.PrivacyPloicyURL_Android}));
  EXPECT_EQ(clicks(), 4u);
}

}  // namespace
