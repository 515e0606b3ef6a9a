// The settings as the player meets them: the keys on the first run and after a restart, the screen's
// switch on the main menu and in a level, the back key, and the sound toggle agreeing with the effects
// volume.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "frontend/FPSDisplay.h"
#include "frontend/SettingsMenu.h"
#include "state/Constants.h"
#include "state/GameSettings.h"
#include "support/Process.h"
#include "support/TestWorld.h"

namespace {

using game::GameSettings;

// Three kinds of run share one data directory, so each process sees only what the ones before it
// left on disk: a short game run creates the keys, prefs lists and changes them, and a second game
// run starts from the changed values.
TEST(Settings, KeysAreCreatedWithTheirDefaultsOnTheFirstRunAndSurviveARestart) {
  test::TempDir data;
  const std::string dir = data.path().string();
  auto first = test::runGame({"--headless", "--seed", "3", "--frames", "10", "--data-dir", dir});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  auto listed = test::runGame({"prefs", "--data-dir", dir});
  for (const char* line : {"musicVolume=80\n", "effectsVolume=80\n", "cameraMode=0\n", "graphicsQuality=1\n",
                           "steeringSensitivity=50\n", "showFrameRate=1\n"})
    EXPECT_NE(listed.out.find(line), std::string::npos) << line << "in\n" << listed.out;

  // 7 is out of range for cameraMode on purpose. prefs set stores it and still exits with 0; the
  // range is checked when the game next starts, which reports the value and puts 0 in its place.
  for (auto [key, value] : {std::pair{"musicVolume", "35"}, {"showFrameRate", "0"}, {"cameraMode", "7"}})
    ASSERT_EQ(test::runGame({"prefs", "set", key, value, "--data-dir", dir}).exitCode, 0);
  auto second = test::runGame({"--headless", "--seed", "3", "--data-dir", dir, "--script",
                               std::string(CURBSIDE_TEST_DIR) + "/frontend/scripts/settings_restart.txt"});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.err.find("cameraMode=7 is outside 0 to 2; set back to 0"), std::string::npos)
      << second.err;
}

class SettingsMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.prefs().setInt("GDPRPolicy", 1);
    // The sound test counts on effectsVolume starting at its default of 80.
    GameSettings::ensure(w.prefs());
    ASSERT_TRUE(w.loadScene("MainMenu"));
    // The splash bar takes 10 s of game time before the menu shows; the extra half second is
    // slack.
    ASSERT_TRUE(w.stepUntil([&] { return shown("/Canvas/MainMenu"); }, 10.5));
    w.frames(1);  // the menu's components start
  }
  // The listener volume is static and outlives the world, so a test that ends muted would silence
  // the next one.
  void TearDown() override { eng::AudioSystem::setListenerVolume(1); }
  bool shown(std::string_view path) { return w.object(path).activeInHierarchy(); }
  // A failed ASSERT here returns from this helper only; the calling test carries on.
  void click(std::string_view path) {
    auto r = w->system<eng::UiSystem>().click(path);
    ASSERT_TRUE(r) << r.reason;
    w.frames(1);
  }
  game::SettingsMenu& menu() { return w.get<game::SettingsMenu>("/Settings"); }

  test::TestWorld w;
};

TEST_F(SettingsMenuTest, OpensFromTheMainMenuAndTheBackKeyClosesItBeforeItOpensTheExitDialog) {
  click("/Canvas/MainMenu/Settings");
  EXPECT_TRUE(menu().isOpen());
  EXPECT_EQ(game::SettingsMenu::current(), &menu());
  w.press(eng::Key::Escape);
  w.frames(1);
  EXPECT_FALSE(menu().isOpen());
  EXPECT_FALSE(shown("/Canvas/ExitDialog")) << "the press that closed the settings went no further";
  // Without the release the key would still be held, and the second Escape would not be a new
  // press.
  w->input().release(eng::Key::Escape);
  w.frames(1);
  w.press(eng::Key::Escape);
  w.frames(1);
  EXPECT_TRUE(shown("/Canvas/ExitDialog"));
}

TEST_F(SettingsMenuTest, TheSoundToggleAndTheEffectsVolumeAgree) {
  auto soundOn = [&] { return shown("/Canvas/MainMenu/Sound/SoundOnButton"); };
  ASSERT_TRUE(soundOn());
  // Volume 0 acts as the mute: soundPref and the listener go to 0 and the menu shows 0, while the
  // stored 80 is left alone.
  menu().set(GameSettings::effectsVolume, 0);
  EXPECT_FALSE(soundOn());
  EXPECT_EQ(w.prefs().getInt("soundPref"), 0);
  EXPECT_EQ(eng::AudioSystem::listenerVolume(), 0.0f);
  EXPECT_EQ(w.prefs().getInt("effectsVolume"), 80) << "the volume to come back at stays";
  EXPECT_EQ(menu().shown(GameSettings::effectsVolume), 0);

  menu().set(GameSettings::effectsVolume, 40);
  EXPECT_TRUE(soundOn());
  EXPECT_EQ(eng::AudioSystem::listenerVolume(), 1.0f);
  EXPECT_EQ(menu().shown(GameSettings::effectsVolume), 40);

  // The toggle itself: off shows 0 on the screen; on at a stored 0 comes back at the default.
  w.prefs().setInt("effectsVolume", 0);
  // The 0 was written straight to the store, past the menu. The first click mutes and swaps the
  // buttons; the second unmutes, and since a stored 0 would leave the sound on but inaudible, 80
  // is stored instead.
  click("/Canvas/MainMenu/Sound/SoundOnButton");
  click("/Canvas/MainMenu/Sound/SoundOffButton");
  EXPECT_EQ(w.prefs().getInt("effectsVolume"), 80);
  EXPECT_TRUE(soundOn());
}

TEST_F(SettingsMenuTest, HidingTheFrameRateEmptiesTheReadoutAndShowingItBringsItBack) {
  game::FPSDisplay* fps = w->findFirst<game::FPSDisplay>(true);
  ASSERT_NE(fps, nullptr);
  const eng::UiText& readout = *fps->fpsText;
  EXPECT_NE(readout.text.find("fps"), std::string::npos);
  menu().set(GameSettings::showFrameRate, 0);
  // The readout changes when the display next updates, not inside set, so a frame has to pass
  // before the check.
  w.frames(1);
  EXPECT_EQ(readout.text, "");
  menu().set(GameSettings::showFrameRate, 1);
  w.frames(1);
  EXPECT_NE(readout.text.find("fps"), std::string::npos);
}

}  // namespace
