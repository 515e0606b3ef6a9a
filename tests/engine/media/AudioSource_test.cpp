// Audio sources keep time in real seconds, overlap one-shots, and hand the mixer what plays at which
// volume; the listener volume belongs to the run.
#include <gtest/gtest.h>

#include <functional>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

using eng::AudioClip;
using eng::AudioSource;
using eng::AudioSystem;

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
  {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "half", "volume": 0.5}]}]})";

// Makes a silent-file-free clip of a given length, registers it under the name and returns a
// handle that can be passed to playOneShot.
eng::Asset<AudioClip> clip(test::TestWorld& w, const std::string& name, double seconds) {
  auto c = AudioClip::ofLength(seconds);
  w->assets().add(typeid(AudioClip), name, c);
  return {name, c};
}

class AudioTest : public ::testing::Test {
 protected:
  // The clips must be registered before the scene is loaded, because the Speaker names "half" as
  // its clip.
  void SetUp() override {
    half = clip(w, "half", 0.5);
    one = clip(w, "one", 1.0);
    w.load(kScene);
  }
  AudioSource& speaker() { return w.get<AudioSource>("/Speaker"); }
  AudioSystem& audio() { return w->system<AudioSystem>(); }

  test::TestWorld w;
  eng::Asset<AudioClip> half, one;
};

TEST_F(AudioTest, PlaysForTheClipsLengthInRealTimeEvenWhenTheGameStands) {
  // Stops game time; the clip must still end after 30 frames of 1/60 s.
  w->setTimeScale(0.0f);
  speaker().play();
  EXPECT_TRUE(speaker().isPlaying());
  w.frames(29);  // 29/60 s < 0.5 s
  EXPECT_TRUE(speaker().isPlaying());
  w.frames(1);
  EXPECT_FALSE(speaker().isPlaying());
  EXPECT_TRUE(audio().voices().empty());
}

// Timeline in frames: the long one-shot runs from 0 to 60 and the short one from 15 to 45. The own
// clip starts at 15 and is restarted at 31, so it ends at 61. The last check is at frame 62, when
// all three are over.
TEST_F(AudioTest, OneShotsOverlapAndPlayRestartsOnlyTheOwnClip) {
  speaker().playOneShot(one);
  w.seconds(0.25);
  speaker().playOneShot(half);
  speaker().play();
  w.frames(1);
  EXPECT_EQ(audio().voices().size(), 3u);
  w.seconds(0.25);
  speaker().play();  // restarts the own clip: still three voices, the first one-shot untouched
  w.frames(1);
  ASSERT_EQ(audio().voices().size(), 3u);
  // The first voice is still the long one-shot, so restarting the own clip did not replace it.
  EXPECT_TRUE(audio().voices()[0].oneShot);
  w.seconds(0.5);  // 1.0 s after the first one-shot: both one-shots are over, the restarted clip too
  EXPECT_FALSE(speaker().isPlaying());

  speaker().playOneShot(one);
  speaker().stop();  // silences one-shots as well
  EXPECT_FALSE(speaker().isPlaying());
}

TEST_F(AudioTest, LoopingClipPlaysUntilStoppedAndDeactivationSilencesIt) {
  speaker().loop = true;
  speaker().play();
  // Six times the length of the half-second clip.
  w.seconds(3);
  EXPECT_TRUE(speaker().isPlaying());
  w.object("/Speaker").setActive(false);
  EXPECT_FALSE(speaker().isPlaying());
  speaker().play();  // an inactive source plays nothing
  EXPECT_FALSE(speaker().isPlaying());
}

// One change to the freshly reset scene and the volume the mixer should then be given.
struct VolumeCase {
  const char* what;
  std::function<void(test::TestWorld&)> change;
  float heard;  // source volume 0.5 unless changed
};

// The volume heard is the source volume times the listener volume, for example 0.5 * 0.25 = 0.125.
// Muting or a missing enabled listener makes it 0, and setVolume(2) is limited to 1.
TEST_F(AudioTest, MuteVolumeListenerAndListenerVolumeDecideWhatIsHeard) {
  const VolumeCase cases[] = {
      {"as loaded", [](test::TestWorld&) {}, 0.5f},
      {"muted", [](test::TestWorld& w) { w.get<AudioSource>("/Speaker").mute = true; }, 0.0f},
      {"louder", [](test::TestWorld& w) { w.get<AudioSource>("/Speaker").setVolume(2.0f); }, 1.0f},
      {"listener volume 0.25", [](test::TestWorld&) { AudioSystem::setListenerVolume(0.25f); }, 0.125f},
      {"listener volume 0", [](test::TestWorld&) { AudioSystem::setListenerVolume(0.0f); }, 0.0f},
      {"listener disabled",
       [](test::TestWorld& w) { w.get<eng::AudioListener>("/Main Camera").setEnabled(false); }, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one world, so everything a case may have changed is put back first. The
    // listener volume is global; the last case leaves it at 1.
    speaker().loop = true;
    speaker().mute = false;
    speaker().volume = 0.5f;
    AudioSystem::setListenerVolume(1.0f);
    w.get<eng::AudioListener>("/Main Camera").setEnabled(true);
    // Restarts the own clip left over from the case before, which keeps the count at one voice.
    speaker().play();
    c.change(w);
    w.frames(1);
    ASSERT_EQ(audio().voices().size(), 1u);
    EXPECT_FLOAT_EQ(audio().voices()[0].volume, c.heard);
    EXPECT_TRUE(speaker().isPlaying());  // muted sounds keep running
  }
}

TEST_F(AudioTest, MixerSeesEachVoiceStartAndEndOnce) {
  speaker().play();
  w.frames(1);
  ASSERT_EQ(audio().startedThisFrame().size(), 1u);
  // The id ties the end reported later to this very voice.
  const auto id = audio().startedThisFrame()[0];
  EXPECT_TRUE(audio().endedThisFrame().empty());
  w.frames(1);
  EXPECT_TRUE(audio().startedThisFrame().empty());
  int endedAt = -1;
  // Step f = 0 is frame 3, so the end at frame 30 is found at f = 27. The limit of 60 keeps a
  // voice that does not end from hanging the test.
  for (int f = 0; f < 60 && endedAt < 0; ++f) {
    w.frames(1);
    for (auto e : audio().endedThisFrame())
      if (e == id) endedAt = f;
  }
  EXPECT_EQ(endedAt, 27);  // started at frame 0, 0.5 s = frame 30 after it; two frames were stepped above
}

TEST(AudioListenerVolume, BelongsToTheRunAndSurvivesSceneLoads) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "Main Camera", "components": [{"type": "AudioListener"}]}]})", "First");
  AudioSystem::setListenerVolume(0.0f);
  // This scene has no listener at all, and the volume must still be kept.
  w.load(R"({"objects": [{"name": "Other"}]})", "Second");
  EXPECT_EQ(AudioSystem::listenerVolume(), 0.0f);
  // Values above 1 are limited to 1.
  AudioSystem::setListenerVolume(7.0f);
  EXPECT_EQ(AudioSystem::listenerVolume(), 1.0f);
}

}  // namespace
