// The sound switch: the stored setting, the listener volume and which button shows stay in step, and the
// setting outlives a restart.
#include <gtest/gtest.h>

#include "engine/media/AudioSystem.h"
#include "frontend/SoundSetting.h"
#include "support/TestWorld.h"

namespace {

// Starts the sound switch in small worlds and compares the stored setting, the listener volume and
// the two buttons. The scene has the Off button showing, so a start with sound on has to swap
// them. The volume is static and outlives a world, so tests set it first where its old value
// matters.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "Sound", "components": [
       {"type": "SoundSetting", "soundOnButton": "./On", "soundOffButton": "./Off"}],
     "children": [{"name": "On", "active": false}, {"name": "Off"}]}]}]})";

// Compares both buttons at once, so a state with both or neither showing fails.
struct Shown {
  bool on, off;
  bool operator==(const Shown&) const = default;
};

Shown buttons(test::TestWorld& w) {
  return {w.object("/Canvas/Sound/On").activeSelf(), w.object("/Canvas/Sound/Off").activeSelf()};
}

void start(test::TestWorld& w) {
  w.load(kScene);
  w.frames(1);
}

TEST(SoundSetting, FirstRunStoresOnAndShowsTheOnButton) {
  test::TestWorld w;
  // Silenced first, so the 1.0 below must come from the component's start.
  eng::AudioSystem::setListenerVolume(0.0f);
  start(w);
  EXPECT_EQ(w.prefs().getInt("soundPref"), 1);
  EXPECT_EQ(eng::AudioSystem::listenerVolume(), 1.0f);
  EXPECT_EQ(buttons(w), (Shown{true, false}));
}

TEST(SoundSetting, OffSurvivesARestartAndOnComesBack) {
  // Declared first, so the directory outlasts both worlds that use it.
  test::TempDir data;
  test::WorldOptions options;
  options.dataDir = data.path();
  {
    // This world ends with the block, before the second one opens the same directory.
    test::TestWorld w(options);
    start(w);
    w.get<game::SoundSetting>("/Canvas/Sound").SoundOff();
    EXPECT_EQ(eng::AudioSystem::listenerVolume(), 0.0f);
    EXPECT_EQ(buttons(w), (Shown{false, true}));
    w.frames(1);
  }
  test::TestWorld w(options);
  start(w);
  EXPECT_EQ(w.prefs().getInt("soundPref"), 0);
  EXPECT_EQ(eng::AudioSystem::listenerVolume(), 0.0f);
  EXPECT_EQ(buttons(w), (Shown{false, true}));

  w.get<game::SoundSetting>("/Canvas/Sound").SoundOn();
  EXPECT_EQ(w.prefs().getInt("soundPref"), 1);
  EXPECT_EQ(eng::AudioSystem::listenerVolume(), 1.0f);
  EXPECT_EQ(buttons(w), (Shown{true, false}));
}

TEST(SoundSetting, StartingWithSoundOnRestoresTheVolumeALevelSilenced) {
  test::TestWorld w;
  w.prefs().setInt("soundPref", 1);
  // The setting stays 1 while the volume is 0; the start must follow the setting.
  eng::AudioSystem::setListenerVolume(0.0f);  // the end of a level
  start(w);
  EXPECT_EQ(eng::AudioSystem::listenerVolume(), 1.0f);
}

}  // namespace
