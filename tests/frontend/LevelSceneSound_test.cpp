// The level scene's share of the front end: the frame-rate readout, and the pause dialog's sound buttons
// that switch the stored setting, so that the choice holds on resume and in the menu.
#include <gtest/gtest.h>

#include "engine/media/AudioSystem.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "support/TestWorld.h"

namespace {

void click(test::TestWorld& w, std::string_view path) {
  if (eng::AdSimulation::current().fullScreenAdShowing()) eng::AdSimulation::current().closeCover();
  auto r = w->system<eng::UiSystem>().click(path);
  ASSERT_TRUE(r) << r.reason;
  w.frames(2);
}

TEST(LevelSceneSound, PauseDialogSwitchesTheStoredSettingAndResumeKeepsIt) {
  test::TestWorld w;
  w.prefs().setInt("GDPRPolicy", 1);
  ASSERT_TRUE(w.loadScene("GamePlay"));
  w.frames(2);
  EXPECT_EQ(w.prefs().getInt("soundPref"), 1);  // created when the level starts
  EXPECT_NE(w.get<eng::UiText>("/Canvas/FrameRate").text.find(" ms ("), std::string::npos);

  w->system<eng::UiSystem>().click("/Canvas/ObjectiveDialog/Box/StartButton");
  w.frames(2);
  click(w, "/Canvas/GameControls/PauseButton");
  ASSERT_TRUE(w.object("/Canvas/PausedDialog").activeSelf());
  EXPECT_TRUE(w.object("/Canvas/PausedDialog/Box/SoundOff").activeSelf());
  EXPECT_FALSE(w.object("/Canvas/PausedDialog/Box/SoundOn").activeSelf());

  click(w, "/Canvas/PausedDialog/Box/SoundOff");
  EXPECT_EQ(w.prefs().getInt("soundPref"), 0);
  EXPECT_TRUE(w.object("/Canvas/PausedDialog/Box/SoundOn").activeSelf());
  click(w, "/Canvas/PausedDialog/Box/Resume");
  EXPECT_EQ(eng::AudioSystem::listenerVolume(), 0.0f);

  click(w, "/Canvas/GameControls/PauseButton");
  click(w, "/Canvas/PausedDialog/Box/SoundOn");
  EXPECT_EQ(w.prefs().getInt("soundPref"), 1);
  click(w, "/Canvas/PausedDialog/Box/Resume");
  EXPECT_EQ(eng::AudioSystem::listenerVolume(), 1.0f);
}

}  // namespace
