// Sounds placed in space: how far and to which side a spatial voice is heard from the listener, and which
// voices stay audible when more play than the budget allows.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/scene/Assets.h"
#include "support/TestWorld.h"

using eng::AudioSource;
using eng::AudioSystem;

namespace {

struct PlaceCase {
  const char* what;
  glm::vec3 at;
  float gain, pan;
};

TEST(AudioSystem, PlacesASoundByDistanceAndSideFromTheListener) {
  // Ears at the origin facing +z, right along +x; full within 4 m, silent from 60 m.
  const AudioSystem::Ears ears;
  const float at10 = 0.4f * (1.0f - (6.0f / 56.0f) * (6.0f / 56.0f));
  const PlaceCase cases[] = {
      {"just ahead, within the near distance", {0, 0, 2}, 1.0f, 0.0f},
      {"close on the right: surrounds, half panned", {2, 0, 0}, 1.0f, 0.5f},
      {"right", {10, 0, 0}, at10, 1.0f},
      {"left", {-10, 0, 0}, at10, -1.0f},
      {"ahead", {0, 0, 10}, at10, 0.0f},
      {"straight behind: a fifth quieter", {0, 0, -10}, at10 * 0.8f, 0.0f},
      {"above: in the middle", {0, 10, 0}, at10, 0.0f},
      {"far ahead", {0, 0, 40}, 0.1f * (1.0f - (36.0f / 56.0f) * (36.0f / 56.0f)), 0.0f},
      {"at the maximum distance", {0, 0, 60}, 0.0f, 0.0f},
      {"beyond it", {-300, 0, 0}, 0.0f, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = AudioSystem::place(ears, c.at, 4.0f, 60.0f);
    EXPECT_NEAR(p.gain, c.gain, 1e-4f);
    EXPECT_NEAR(p.pan, c.pan, 1e-4f);
  }
  // Nearer is never quieter.
  float last = 2.0f;
  for (float d = 0.0f; d <= 70.0f; d += 0.5f) {
    const float g = AudioSystem::place(ears, {0, 0, d}, 4.0f, 60.0f).gain;
    EXPECT_LE(g, last) << d;
    last = g;
  }
}

class SpatialAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    w->assets().add(typeid(eng::AudioClip), "loop", eng::AudioClip::ofLength(1.0));
    std::string scene =
        R"({"objects": [{"name": "Main Camera", "position": [100, 0, 0], "rotation": [0, 90, 0],
                         "components": [{"type": "AudioListener"}]},
                        {"name": "Radio", "position": [-500, 0, 0], "components": [
                          {"type": "AudioSource", "clip": "loop", "loop": true, "playOnStart": true}]})";
    // Five spatial loops along the listener's left (it faces +x, so its right is -z), 5 to 40 m away.
    const int metres[] = {20, 5, 40, 10, 30};
    for (int i = 0; i < 5; ++i)
      scene += R"(, {"name": "S)" + std::to_string(i) + R"(", "position": [100, 0, )" +
               std::to_string(metres[i]) +
               R"(], "components": [{"type": "AudioSource", "clip": "loop", "loop": true,
                  "spatial": true, "playOnStart": true}]})";
    w.load(scene + "]}");
    w.frames(1);
  }
  const AudioSystem::Voice& voiceOf(const std::string& object) {
    const AudioSource* s = &w.get<AudioSource>("/" + object);
    for (const auto& v : audio().voices())
      if (v.source.get() == s) return v;
    throw std::runtime_error("no voice for " + object);
  }
  AudioSystem& audio() { return w->system<AudioSystem>(); }
  test::TestWorld w;
};

TEST_F(SpatialAudio, TheListenersTurnDecidesTheSideAndSoundsThatAreNotSpatialStayAsTheyAre) {
  EXPECT_NEAR(voiceOf("S1").pan, -1.0f, 1e-4f);  // 5 m along +z: on the left of a listener facing +x
  EXPECT_NEAR(voiceOf("S1").volume, 4.0f / 5.0f * (1.0f - (1.0f / 56.0f) * (1.0f / 56.0f)), 1e-4f);
  EXPECT_FLOAT_EQ(voiceOf("Radio").volume, 1.0f);  // 600 m away, but not placed in space
  EXPECT_FLOAT_EQ(voiceOf("Radio").pan, 0.0f);
  w.object("/Main Camera").transform().setLocalEulerAngles({0, -90, 0});
  w.frames(1);
  EXPECT_NEAR(voiceOf("S1").pan, 1.0f, 1e-4f);
}

TEST_F(SpatialAudio, BeyondTheBudgetTheQuietestAreCulledAndComeBackWhenOthersGo) {
  audio().setVoiceBudget(4);  // the radio and the three nearest
  w.frames(1);
  EXPECT_TRUE(voiceOf("Radio").audible);
  EXPECT_TRUE(voiceOf("S1").audible);   // 5 m
  EXPECT_TRUE(voiceOf("S3").audible);   // 10 m
  EXPECT_TRUE(voiceOf("S0").audible);   // 20 m
  EXPECT_FALSE(voiceOf("S4").audible);  // 30 m
  EXPECT_FALSE(voiceOf("S2").audible);  // 40 m

  w.object("/S1").transform().setPosition({100, 0, 35});  // now fourth of the five
  w.frames(1);
  EXPECT_TRUE(voiceOf("S4").audible);
  EXPECT_FALSE(voiceOf("S1").audible);
  EXPECT_FALSE(voiceOf("S2").audible);

  w.get<AudioSource>("/S0").stop();
  w.frames(1);
  EXPECT_TRUE(voiceOf("S1").audible);  // a culled voice kept running and is heard again
  EXPECT_FALSE(voiceOf("S2").audible);
  EXPECT_EQ(audio().voices().size(), 5u);
}

}  // namespace
