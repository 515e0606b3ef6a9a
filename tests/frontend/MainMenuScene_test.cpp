// The menu scene as the player meets it: the buttons switch the screens themselves, every button of a
// screen can be reached by the pointer, and the garage, level selection, dialogs and sound switch are wired
// to their components.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/media/AudioSystem.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "replay/ReplayRecorder.h"
#include "replay/WatchRequest.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

// Loads the real menu scene for each test and waits until the splash has given way to the main
// menu, so every test starts there. The tests then press buttons by object path, let a frame pass
// for the bindings to run, and check which objects show, what the texts say and what was stored.
// Preferences, the current scene and the frame clock are all reached through the one world `w`;
// the selected taxi and level are read from game::Constants.
class MainMenuSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.prefs().setInt("GDPRPolicy", 1);  // answered at start-up
    ASSERT_TRUE(w.loadScene("MainMenu"));
    ASSERT_TRUE(w.stepUntil([&] { return shown("/Canvas/MainMenu"); }, 10.5));
  }
  eng::UiSystem& ui() { return w->system<eng::UiSystem>(); }
  bool shown(std::string_view path) { return w.object(path).activeInHierarchy(); }
  std::string text(std::string_view path) { return w.get<eng::UiText>(path).text; }
  void click(std::string_view path) {
    auto r = ui().click(path);
    ASSERT_TRUE(r) << r.reason;
    w.frames(1);
  }
  // A full-screen ad that the screen change asked for is closed by the player.
  void closeAd() {
    w.frames(3);
    if (eng::AdSimulation::current().fullScreenAdShowing()) eng::AdSimulation::current().closeCover();
    w.frames(3);
  }
  // Which of the four screens show, as letters: s(plash), m(ain menu), g(arage), l(evels).
  std::string screens() {
    // The letters add up, so comparing with "m" also proves that the other three screens are
    // hidden; two screens left open together would read "mg".
    std::string s;
    if (shown("/Canvas/Splash")) s += 's';
    if (shown("/Canvas/MainMenu")) s += 'm';
    if (shown("/Canvas/Garage")) s += 'g';
    if (shown("/Canvas/Levels")) s += 'l';
    return s;
  }
  // Every visible, pressable button below `root` lies on the 1280 x 720 screen, is the one the pointer
  // presses at its centre, and overlaps no other button or bar of the screen.
  void expectReachable(std::string_view root) {
    SCOPED_TRACE(std::string(root));
    std::vector<eng::UiSystem::Item> controls;
    // Sliders are collected as well, because a bar lying over a button counts as an overlap even
    // though only buttons are pressed below.
    for (auto& item : ui().layout())
      if ((item.button || item.slider) && item.object->path().rfind(root, 0) == 0) controls.push_back(item);
    int checked = 0;
    for (auto& item : controls) {
      const std::string path = item.object->path();
      const eng::ScreenRect& r = item.rect;
      for (auto& other : controls) {
        const std::string otherPath = other.object->path();
        const eng::ScreenRect& o = other.rect;
        // A path that starts with the other one is the control itself, its ancestor or its
        // descendant, and those may share space.
        bool related = otherPath.rfind(path, 0) == 0 || path.rfind(otherPath, 0) == 0;
        // The comparisons are strict, so controls that merely touch pass: one spanning x 0 to 100
        // does not overlap one that starts at 100.
        bool overlap = r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
        EXPECT_FALSE(!related && overlap) << path << " overlaps " << otherPath;
      }
      // Sliders and buttons that would refuse a press stop here; they have already been through
      // the overlap check.
      if (!item.button || !ui().refusal(*item.button).empty()) continue;
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 1280 && r.y + r.h <= 720)
          << path << " leaves the screen";
      // This also catches what the overlap check leaves out, such as a panel or a related control
      // lying over the button's centre.
      EXPECT_EQ(ui().hitTest({r.x + r.w / 2, r.y + r.h / 2}), item.button) << path << " is covered";
      ++checked;
    }
    // Without this, a mistyped root or a screen that is still hidden would pass with nothing
    // examined.
    EXPECT_GT(checked, 0);
  }

  test::TestWorld w;
};

TEST_F(MainMenuSceneTest, ButtonsWalkThroughTheScreensAndBack) {
  EXPECT_EQ(screens(), "m");
  EXPECT_EQ(w.prefs().getInt("Done"), 1);
  EXPECT_FALSE(shown("/Canvas/ExitDialog"));
  expectReachable("/Canvas/MainMenu");

  click("/Canvas/MainMenu/Play");
  EXPECT_EQ(screens(), "g");
  EXPECT_TRUE(shown("/Canvas/Garage/ViewControls"));
  EXPECT_TRUE(shown("/Showroom/Turntable/YellowCab"));
  expectReachable("/Canvas/Garage");

  click("/Canvas/Garage/TopBar/Back");
  EXPECT_EQ(screens(), "m");
  EXPECT_FALSE(shown("/Canvas/Garage/ViewControls"));

  click("/Canvas/MainMenu/Play");
  click("/Canvas/Garage/BottomBar/Play");
  EXPECT_EQ(screens(), "l");
  // Opening the level selection can bring up a full-screen ad, which is closed before the buttons
  // are checked for reach.
  closeAd();
  expectReachable("/Canvas/Levels");

  // Back goes one screen up, to the garage and not to the main menu, and the garage's view
  // controls have to return with it.
  click("/Canvas/Levels/Back");
  EXPECT_EQ(screens(), "g");
  EXPECT_TRUE(shown("/Canvas/Garage/ViewControls"));
}

TEST_F(MainMenuSceneTest, GarageShowsTheFourTaxisWithPricesAndBuysOnlyWithEnoughCash) {
  click("/Canvas/MainMenu/Play");
  const char* taxis[] = {"YellowCab", "CityRunner", "RoyalSedan", "MetroVan"};
  const char* prices[] = {"0$", "25000$", "60000$", "40000$"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(taxis[i]);
    EXPECT_TRUE(shown(std::string("/Showroom/Turntable/") + taxis[i]));
    EXPECT_EQ(game::Constants::selectedTaxi, i);
    EXPECT_EQ(text("/Canvas/Garage/BottomBar/Price"), prices[i]);
    // Only the first taxi belongs to a fresh player, so Play and Buy are expected to swap places
    // from the second one on.
    EXPECT_EQ(shown("/Canvas/Garage/BottomBar/Play"), i == 0);
    EXPECT_EQ(shown("/Canvas/Garage/BottomBar/Buy"), i != 0);
    // Pressed after the checks, so the fourth press steps from MetroVan back to YellowCab.
    click("/Canvas/Garage/Next");
  }
  EXPECT_EQ(game::Constants::selectedTaxi, 0);  // round the ring

  click("/Canvas/Garage/Previous");  // MetroVan
  click("/Canvas/Garage/Previous");  // RoyalSedan
  click("/Canvas/Garage/BottomBar/Buy");
  EXPECT_EQ(w.prefs().getInt("selectedTaxi2"), 0);  // a fresh player has no cash
  // The stored cash changes while the garage is already open, and the next press has to see it.
  // RoyalSedan costs 60000, which leaves 1000 of 61000.
  w.prefs().setInt("totalCoins", 61000);
  click("/Canvas/Garage/BottomBar/Buy");
  EXPECT_EQ(w.prefs().getInt("selectedTaxi2"), 1);
  EXPECT_EQ(text("/Canvas/Garage/TopBar/Cash"), "1000");
  EXPECT_TRUE(shown("/Canvas/Garage/BottomBar/Play"));

  click("/Canvas/Garage/ViewControls/ViewIn");
  EXPECT_TRUE(shown("/Canvas/Garage/ViewControls/ViewOut"));
  w.seconds(1.2);
  click("/Canvas/Garage/ViewControls/ViewOut");
  EXPECT_TRUE(shown("/Canvas/Garage/ViewControls/ViewIn"));
}

TEST_F(MainMenuSceneTest, LevelButtonsFollowTheUnlockedLevelsAndStartPlaysTheChosenOne) {
  // Levels count from zero here: 2 unlocks Level0 to Level2 and leaves Level3 locked. The records
  // are stored before the level selection opens, and 65 seconds is shown as 1:05.
  w.prefs().setInt("LastLevelUnLock", 2);
  w.prefs().setInt(game::PrefKeys::bestTime(1), 65);
  w.prefs().setInt(game::PrefKeys::stars(1), 2);
  click("/Canvas/MainMenu/Play");
  click("/Canvas/Garage/BottomBar/Play");
  closeAd();
  // The highest unlocked level is chosen to begin with, so the later press on Level1 is a real
  // change.
  EXPECT_EQ(game::Constants::level, 2);
  // Each tile shows its level's record; a level never completed shows none.
  EXPECT_EQ(w.get<eng::UiText>("/Canvas/Levels/Buttons/Level1/Record").text, "\u2605\u2605\u2606 1:05");
  EXPECT_EQ(w.get<eng::UiText>("/Canvas/Levels/Buttons/Level0/Record").text, "");
  EXPECT_FALSE(shown("/Canvas/Levels/Buttons/Level2/Lock"));
  EXPECT_TRUE(shown("/Canvas/Levels/Buttons/Level3/Lock"));
  // Pressed directly because a refusal is expected; the click helper would report it as a failure.
  EXPECT_FALSE(ui().click("/Canvas/Levels/Buttons/Level3"));
  click("/Canvas/Levels/Buttons/Level1");
  EXPECT_TRUE(shown("/Canvas/Levels/Highlights/Hover1"));
  EXPECT_FALSE(shown("/Canvas/Levels/Highlights/Hover2"));
  click("/Canvas/Levels/Play");
  EXPECT_TRUE(shown("/Canvas/Loading"));
  ASSERT_TRUE(w.stepUntil([&] { return w->scenes().activeName() == "GamePlay"; }, 1.5));
  // The choice has to survive the scene change, since the level scene is a different scene from
  // the one it was made in.
  EXPECT_EQ(game::Constants::level, 1);
}

TEST_F(MainMenuSceneTest, WatchShowsForALevelWithABestRunAndAsksTheWindowForIt) {
  w.prefs().setInt("LastLevelUnLock", 2);
  const auto best = replay::ReplayRecorder::bestFile(w.dataDir(), replay::RunKind::Level, 1);
  std::filesystem::create_directories(best.parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // menu looks for it. Its folder is made first because a stream does not create one.
  std::ofstream(best) << "a run";
  click("/Canvas/MainMenu/Play");
  click("/Canvas/Garage/BottomBar/Play");
  closeAd();
  EXPECT_FALSE(shown("/Canvas/Levels/Watch")) << "level 3 has no best run";
  click("/Canvas/Levels/Buttons/Level1");
  ASSERT_TRUE(shown("/Canvas/Levels/Watch"));
  click("/Canvas/Levels/Watch");
  EXPECT_TRUE(w->quitRequested());
  // Taking the request hands over the file and clears it, which is why nothing is pending
  // afterwards.
  EXPECT_EQ(replay::WatchRequest::take(), best);
  EXPECT_FALSE(replay::WatchRequest::pending());
}

TEST_F(MainMenuSceneTest, ExitAndPrivacyDialogs) {
  click("/Canvas/MainMenu/Exit");
  EXPECT_TRUE(shown("/Canvas/ExitDialog"));
  closeAd();
  expectReachable("/Canvas/ExitDialog");
  click("/Canvas/ExitDialog/Box/No");
  EXPECT_FALSE(shown("/Canvas/ExitDialog"));

  click("/Canvas/MainMenu/PrivacySettings");
  EXPECT_TRUE(shown("/Canvas/PrivacySettingDialog"));
  expectReachable("/Canvas/PrivacySettingDialog");
  click("/Canvas/PrivacySettingDialog/Box/Yes");
  EXPECT_FALSE(shown("/Canvas/PrivacySettingDialog"));
  EXPECT_TRUE(shown("/Canvas/ConsentSettingDialog"));
  expectReachable("/Canvas/ConsentSettingDialog");
  click("/Canvas/ConsentSettingDialog/Box/Refuse");
  EXPECT_FALSE(shown("/Canvas/ConsentSettingDialog"));
  // SetUp stored 1, so a 0 here shows that refusing was written; agreeing below then has to turn
  // it back to 1.
  EXPECT_EQ(w.prefs().getInt("GDPRPolicy"), 0);

  click("/Canvas/MainMenu/PrivacySettings");
  click("/Canvas/PrivacySettingDialog/Box/Yes");
  click("/Canvas/ConsentSettingDialog/Box/Agree");
  EXPECT_EQ(w.prefs().getInt("GDPRPolicy"), 1);
  w.seconds(4);
  EXPECT_EQ(w->scenes().activeName(), "MainMenu");  // the answer does not move the player on
}

TEST_F(MainMenuSceneTest, SoundSwitchAndFrameRateReadout) {
  EXPECT_TRUE(shown("/Canvas/MainMenu/Sound/SoundOnButton"));
  // Here the button is named after the current state: SoundOnButton shows while sound is on, and
  // pressing it mutes.
  click("/Canvas/MainMenu/Sound/SoundOnButton");
  EXPECT_EQ(w.prefs().getInt("soundPref"), 0);
  EXPECT_EQ(eng::AudioSystem::listenerVolume(), 0.0f);
  EXPECT_TRUE(shown("/Canvas/MainMenu/Sound/SoundOffButton"));
  click("/Canvas/MainMenu/Sound/SoundOffButton");
  EXPECT_EQ(eng::AudioSystem::listenerVolume(), 1.0f);
  // The average needs about 66 frames from zero before it rounds to 16.7, so this relies on the
  // frames already run in SetUp.
  EXPECT_EQ(text("/Canvas/FrameRate"), "16.7 ms (60 fps)");
}

}  // namespace
