// The music director: the menu theme in the menus and on across scenes, the driving tracks in turn in a
// level, ducking under the phone, pausing with the pause dialog, the sting a level's end earns, and the
// volume settings.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Str.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/MusicSystem.h"
#include "game/MusicDirector.h"
#include "level/LevelFixture.h"

namespace {

using eng::MusicSystem;
using game::MusicDirector;

const char* kMenuScene = R"({"objects": [{"template": "MenuMusic"}]})";

const char* kLevelMusic = R"({"name": "Music", "components": [{"type": "MusicDirector", "mode": "level",
  "drivingTracks": ["RushHour", "HarbourLights", "NightShift"],
  "levelComplete": "LevelComplete", "levelFailed": "LevelFailed", "newRecord": "NewRecord"}]},)";

std::string levelWithMusic() {
  std::string scene = leveltest::levelScene({});
  scene.insert(scene.find('[') + 1, kLevelMusic);
  return scene;
}

std::string playing(MusicSystem& m) {
  return m.current() ? m.current().name : "(nothing)";
}

class MusicDirectorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    eng::Time::setTimeScale(1);
    eng::AudioSystem::setListenerVolume(1);
  }
  MusicSystem& music() { return w->system<MusicSystem>(); }
  // The menu theme plays, then the level loads with its level index.
  void enterLevel(int level) {
    w.load(kMenuScene, "MainMenu");
    w.frames(2);
    game::Constants::level = level;
    w.load(levelWithMusic(), "GamePlay");
    w.seconds(MusicDirector::kCrossfadeSeconds + 0.1);
  }

  test::TestWorld w;
  leveltest::Level lv{w};
};

TEST_F(MusicDirectorTest, TheMenuThemePlaysOnFromOneMenuSceneToTheNext) {
  w.load(kMenuScene, "StartUp");
  w.frames(2);
  EXPECT_EQ(playing(music()), "MenuTheme");
  const uint64_t serial = music().serial();
  w.seconds(3);
  w.load(kMenuScene, "MainMenu");
  w.frames(2);
  EXPECT_EQ(music().serial(), serial);
  EXPECT_NEAR(music().position(), 3.0 + 4.0 / 60, 0.02);
}

TEST(MusicDirector, VolumesFollowTheStoredSettings) {
  struct Case {
    const char* prefs;  // key=value pairs stored before the scene starts
    float music, effects;
  };
  const Case cases[] = {
      {"", 0.8f, 0.8f},
      {"musicVolume=50 effectsVolume=30", 0.5f, 0.3f},
      {"musicVolume=100 soundPref=0", 0.0f, 0.8f},
      {"musicVolume=250 effectsVolume=-4 soundPref=1", 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefs);
    test::TestWorld t;
    std::istringstream in(c.prefs);
    for (std::string kv; in >> kv;)
      t.prefs().setInt(kv.substr(0, kv.find('=')), std::stoi(kv.substr(kv.find('=') + 1)));
    t.load(kMenuScene);
    t.frames(1);
    EXPECT_FLOAT_EQ(t->system<MusicSystem>().volume(), c.music);
    EXPECT_FLOAT_EQ(t->system<eng::AudioSystem>().effectsVolume(), c.effects);
  }
}

TEST_F(MusicDirectorTest, ALevelPlaysTheDrivingTracksInTurnStartingFromItsOwn) {
  enterLevel(1);  // 1 % 3: the second track
  EXPECT_EQ(playing(music()), "HarbourLights");
  // Two passes of its loop later the next one takes over, and after the last the first.
  const auto& harbour = *music().current().get();
  music().tick(harbour.loopStartSeconds() + 2 * (harbour.loopEndSeconds() - harbour.loopStartSeconds()));
  w.seconds(MusicDirector::kCrossfadeSeconds + 0.1);
  EXPECT_EQ(playing(music()), "NightShift");
  const auto& night = *music().current().get();
  music().tick(night.loopStartSeconds() + 2 * (night.loopEndSeconds() - night.loopStartSeconds()));
  w.seconds(MusicDirector::kCrossfadeSeconds + 0.1);
  EXPECT_EQ(playing(music()), "RushHour");

  // A restart goes on with the track that plays, not from the level's own.
  const uint64_t serial = music().serial();
  w.load(levelWithMusic(), "GamePlay");
  w.seconds(MusicDirector::kCrossfadeSeconds + 0.1);
  EXPECT_EQ(playing(music()), "RushHour");
  EXPECT_EQ(music().serial(), serial);
}

TEST_F(MusicDirectorTest, TheMusicDucksUnderThePhoneAndPausesWithTheGame) {
  enterLevel(0);
  lv.click("/Canvas/Objective/Ok");
  EXPECT_FALSE(music().ducked());
  ASSERT_TRUE(w.stepUntil([&] { return lv.frozen(); }, 40)) << "the phone never rang";
  w.seconds(MusicSystem::kDuckSeconds + 0.1);
  EXPECT_TRUE(music().ducked());
  EXPECT_FLOAT_EQ(music().duckGain(), MusicSystem::kDuckGain);
  lv.click("/Canvas/Phone/Yes");  // the message types out: still ducked
  w.frames(3);
  EXPECT_TRUE(music().ducked());
  ASSERT_TRUE(w.stepUntil([&] { return w.get<eng::UiButton>("/Canvas/Phone/No").interactable; }, 20));
  lv.click("/Canvas/Phone/No");  // confirmed: the job is on
  w.seconds(MusicSystem::kDuckSeconds + 0.1);
  EXPECT_FALSE(music().ducked());
  EXPECT_FLOAT_EQ(music().duckGain(), 1.0f);

  lv.ui().GamePaused();
  w.frames(2);
  EXPECT_TRUE(music().paused());
  const double at = music().position();
  w.seconds(2);
  EXPECT_EQ(music().position(), at);
  lv.ui().Resume();
  w.frames(2);
  EXPECT_FALSE(music().paused());
  EXPECT_GT(music().position(), at);
}

TEST(MusicDirector, AResultDialogBringsItsStingOnce) {
  struct Case {
    const char* name;
    int bestBefore;  // 0: none stored
    bool fail;
    const char* sting;
  };
  const Case cases[] = {
      {"failure", 0, true, "LevelFailed"},
      {"first completion", 0, false, "LevelComplete"},
      {"faster than the best", 100000, false, "NewRecord"},
      {"slower than the best", 1, false, "LevelComplete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld t;
    if (c.bestBefore) t.prefs().setInt(game::PrefKeys::bestTime(1), c.bestBefore);
    game::Constants::level = 1;
    t.load(levelWithMusic(), "GamePlay");
    t.seconds(1);
    auto& ui = *game::GameUIController::instance;
    if (c.fail)
      ui.GameFailed();
    else
      ui.GameCompleted();
    auto& m = t->system<MusicSystem>();
    ASSERT_TRUE(t.stepUntil([&] { return m.current() && m.current().name == c.sting; }, 8)) << playing(m);
    EXPECT_FALSE(m.current()->loops());
    t.seconds(m.current()->length() + 1);
    EXPECT_FALSE(m.playing());  // the sting ends, and no driving track comes back
    EXPECT_EQ(t.prefs().hasKey(game::PrefKeys::bestTime(1)), !c.fail || c.bestBefore != 0);
    eng::Time::setTimeScale(1);
    eng::AudioSystem::setListenerVolume(1);
  }
}

}  // namespace
