// The city's sounds as the game decides them, without an audio device: which cars get a voice and how it
// follows them, when a held-up car honks, what the listener hears of a park or the harbour, crowds, rain,
// and that all of it follows the effects volume and the sound toggle.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CityFixture.h"
#include "city/CitySounds.h"
#include "city/HonkRule.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/ui/UiSystem.h"
#include "state/Constants.h"

using eng::AudioSource;
using eng::AudioSystem;
using game::CitySounds;
using game::HonkRule;

namespace {

std::string listener(glm::vec3 at) {
  return R"({"name": "Main Camera", "position": )" + citytest::vec(at) +
         R"(, "components": [{"type": "AudioListener"}]})";
}

// The city's sounds with two car voices, a park north of the origin and a harbour far east.
std::string sounds() {
  return R"({"name": "Sounds", "components": [{"type": "CitySounds", "carClip": "CarPass",
      "hornClip": "CarHorn", "chatterClip": "Chatter", "footstepsClip": "Footsteps", "rainClip": "Rain",
      "carVoices": 2}],
    "children": [
      {"name": "Park", "position": [0, 0, 100], "components": [
        {"type": "AmbienceArea", "clip": "Birds", "size": [40, 0, 40]}]},
      {"name": "Harbour", "position": [300, 0, 0], "components": [
        {"type": "AmbienceArea", "clip": "Gulls", "size": [100, 0, 60], "volume": 0.8}]}]})";
}

// A city car: a kinematic body on a path mover, tagged "car", facing +z unless turned.
std::string car(const std::string& name, glm::vec3 at, float yaw = 0.0f) {
  return R"({"name": ")" + name + R"(", "tag": "car", "position": )" + citytest::vec(at) +
         R"(, "rotation": [0, )" + std::to_string(yaw) +
         R"(, 0], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "PathMover"}]})";
}

std::string walker(const std::string& name, glm::vec3 at) {
  return R"({"name": ")" + name + R"(", "position": )" + citytest::vec(at) +
         R"(, "components": [{"type": "CivlianController"}]})";
}

CitySounds& city(test::TestWorld& w) {
  return w.get<CitySounds>("/Sounds");
}

const AudioSystem::Voice* voiceOf(test::TestWorld& w, const AudioSource* s) {
  for (const auto& v : w->system<AudioSystem>().voices())
    if (v.source.get() == s && !v.oneShot) return &v;
  return nullptr;
}

float heard(test::TestWorld& w, const AudioSource* s) {
  const AudioSystem::Voice* v = voiceOf(w, s);
  return v ? v->volume : 0.0f;
}

// Steps `seconds` and counts the horn's one-shots that start meanwhile.
int honks(test::TestWorld& w, double seconds) {
  int n = 0;
  const AudioSource* horn = city(w).hornSource();
  for (int f = 0; f < static_cast<int>(seconds * 60.0 + 0.5); ++f) {
    w.frames(1);
    for (auto id : w->system<AudioSystem>().startedThisFrame())
      for (const auto& v : w->system<AudioSystem>().voices())
        if (v.id == id && v.source.get() == horn) ++n;
  }
  return n;
}

TEST(CitySounds, TheNearestCarsGetAVoiceThatFollowsThemAndRisesWithTheirSpeed) {
  test::TestWorld w;
  w.load(citytest::scene({listener({0, 0, 0}), sounds(), car("A", {0, 0, 10}), car("B", {0, 0, 20}),
                          car("C", {30, 0, 0}), car("D", {0, 0, 80})}));
  w.frames(2);
  CitySounds& c = city(w);
  EXPECT_EQ(c.carHeard(0), &w.object("/A"));
  EXPECT_EQ(c.carHeard(1), &w.object("/B"));
  ASSERT_NE(voiceOf(w, c.carSource(0)), nullptr);
  EXPECT_TRUE(voiceOf(w, c.carSource(0))->spatial);
  EXPECT_FLOAT_EQ(c.carSource(0)->pitch, CitySounds::carPitch(0.0f));  // idling

  citytest::place(w, "/C", {5, 0, 0});  // now nearer than B: B's voice goes to C, A keeps its own
  w.frames(1);
  EXPECT_EQ(c.carHeard(0), &w.object("/A"));
  EXPECT_EQ(c.carHeard(1), &w.object("/C"));
  EXPECT_NEAR(c.carSource(1)->object().transform().position().x, 5.0f, 1e-4f);

  for (int f = 0; f < 90; ++f) {  // A drives off at 8 m/s
    citytest::place(w, "/A", citytest::at(w, "/A") + glm::vec3(8.0f / 60.0f, 0, 0));
    w.frames(1);
  }
  EXPECT_NEAR(c.carSource(0)->pitch, CitySounds::carPitch(8.0f), 0.01f);
  EXPECT_NEAR(c.carSource(0)->volume, c.carVolume * CitySounds::carLevel(8.0f), 0.01f);
  EXPECT_GT(CitySounds::carPitch(8.0f), CitySounds::carPitch(0.0f));
  EXPECT_GT(CitySounds::carLevel(8.0f), CitySounds::carLevel(0.0f));

  citytest::place(w, "/A", {0, 0, 200});  // out of reach: only C is heard
  citytest::place(w, "/B", {0, 0, 200});
  w.frames(1);
  EXPECT_EQ(c.carHeard(0), nullptr);
  EXPECT_FALSE(c.carSource(0)->isPlaying());
  EXPECT_TRUE(c.carSource(1)->isPlaying());
}

TEST(HonkRule, HeldUpLongEnoughHonksOnceThenWaitsOutItsCooldown) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, bool>> spells;  // seconds held up (or not), in turn
    int honks;
  };
  const Case cases[] = {
      {"held up 2.9 s", {{2.9, true}}, 0},
      {"held up 3.1 s", {{3.1, true}}, 1},
      {"held up 12 s: the cooldown holds the second", {{12.0, true}}, 1},
      {"held up 13.5 s: again after the cooldown", {{13.5, true}}, 2},
      {"let go in between: the wait starts afresh", {{2.0, true}, {0.1, false}, {2.0, true}}, 0},
      {"never held up", {{20.0, false}}, 0},
      {"honked, let go, held again within the cooldown", {{3.1, true}, {1.0, false}, {5.0, true}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HonkRule rule;
    int n = 0;
    for (auto [seconds, held] : c.spells)
      for (int f = 0; f < static_cast<int>(seconds * 60.0 + 0.5); ++f) n += rule.update(1.0f / 60.0f, held);
    EXPECT_EQ(n, c.honks);
  }
}

TEST(CitySounds, ACarHonksOnlyAtATaxiStandingInItsWay) {
  struct Case {
    const char* what;
    glm::vec3 taxi;
    float carYaw;
    int honks;  // in 6 s
  };
  const Case cases[] = {
      {"taxi 6 m ahead", {0, 0, 6}, 0.0f, 1},
      {"taxi ahead of a car facing east", {6, 0, 0}, 90.0f, 1},
      {"taxi in the next lane", {3.5f, 0, 2}, 0.0f, 0},
      {"taxi behind", {0, 0, -6}, 0.0f, 0},
      {"taxi far ahead", {0, 0, 20}, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld w;
    w.load(citytest::scene(
        {listener({0, 0, -10}), sounds(), car("Car", {0, 0, 0}, c.carYaw), citytest::taxi(c.taxi)}));
    EXPECT_EQ(honks(w, 2.5), 0);
    EXPECT_EQ(honks(w, 3.5), c.honks);
  }
}

TEST(CitySounds, ACarThatMovesOffBeforeTheWaitIsUpDoesNotHonk) {
  test::TestWorld w;
  w.load(
      citytest::scene({listener({0, 0, -10}), sounds(), car("Car", {0, 0, 0}), citytest::taxi({0, 0, 6})}));
  EXPECT_EQ(honks(w, 2.0), 0);
  for (int f = 0; f < 30; ++f) {  // it creeps round the taxi
    citytest::place(w, "/Car", citytest::at(w, "/Car") + glm::vec3(0.05f, 0, 0));
    w.frames(1);
  }
  EXPECT_EQ(honks(w, 2.0), 0);  // standing again, but the wait starts afresh
  EXPECT_EQ(honks(w, 1.5), 1);
}

TEST(CitySounds, PartsOfTownAreHeardFromWhereTheListenerIs) {
  test::TestWorld w;
  w.load(citytest::scene({listener({0, 0, 100}), sounds()}));
  w.frames(1);
  CitySounds& c = city(w);
  AudioSource* birds = c.ambienceSource("Birds");
  AudioSource* gulls = c.ambienceSource("Gulls");
  ASSERT_TRUE(birds && gulls);
  auto at = [&](glm::vec3 p) {
    citytest::place(w, "/Main Camera", p);
    w.frames(1);
  };

  at({0, 0, 100});  // in the park
  EXPECT_FLOAT_EQ(heard(w, birds), 1.0f);
  EXPECT_FALSE(gulls->isPlaying());
  EXPECT_NEAR(voiceOf(w, birds)->pan, 0.0f, 1e-4f);

  at({-35, 0, 100});  // 15 m west of it, facing north: the birds are on the right and quieter
  const float outside = heard(w, birds);
  EXPECT_GT(outside, 0.1f);
  EXPECT_LT(outside, 0.6f);
  EXPECT_GT(voiceOf(w, birds)->pan, 0.9f);

  at({-60, 0, 100});  // 40 m from its edge: nothing of it
  EXPECT_FALSE(birds->isPlaying());

  at({300, 0, 10});  // on the harbour: the gulls at their own level, no birds
  EXPECT_FLOAT_EQ(heard(w, gulls), 0.8f);
  EXPECT_FALSE(birds->isPlaying());
}

TEST(CitySounds, ChatterAmongPeopleNearbyAndFootstepsWhileTheyWalk) {
  test::TestWorld w;
  w.load(citytest::scene({listener({0, 0, 0}), sounds(), walker("W1", {3, 0, 5}), walker("W2", {-2, 0, 6}),
                          walker("W3", {2, 0, 7}), walker("Far", {0, 0, 60})}));
  w.frames(2);
  CitySounds& c = city(w);
  ASSERT_TRUE(c.chatterSource()->isPlaying());
  EXPECT_NEAR(c.chatterSource()->object().transform().position().z, 6.0f, 1e-3f);  // among the three
  EXPECT_FALSE(c.footstepsSource()->isPlaying());                                  // nobody walks
  citytest::place(w, "/W1", {3, 0, 5.05f});
  w.frames(1);
  EXPECT_TRUE(c.footstepsSource()->isPlaying());

  for (const char* who : {"/W1", "/W2"}) citytest::place(w, who, {0, 0, 90});
  w.frames(2);  // one person nearby is no crowd
  EXPECT_FALSE(c.chatterSource()->isPlaying());
  EXPECT_FALSE(c.footstepsSource()->isPlaying());
}

TEST(CitySounds, RainAndEveryCitySoundFollowTheEffectsVolumeAndTheSoundToggle) {
  test::TestWorld w;
  w.load(citytest::scene({listener({0, 0, 100}), sounds()}));
  w.frames(1);
  CitySounds& c = city(w);
  EXPECT_FALSE(c.rainSource()->isPlaying());
  c.setRain(1.0f);
  w.frames(1);
  AudioSystem& audio = w->system<AudioSystem>();
  struct Case {
    const char* what;
    float effects, listener, rain;
  };
  const Case cases[] = {
      {"full", 1.0f, 1.0f, 1.0f},
      {"effects at half", 0.5f, 1.0f, 1.0f},
      {"a drizzle", 1.0f, 1.0f, 0.25f},
      {"sound off", 1.0f, 0.0f, 1.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    audio.setEffectsVolume(k.effects);
    AudioSystem::setListenerVolume(k.listener);
    c.setRain(k.rain);
    w.frames(1);
    EXPECT_FLOAT_EQ(heard(w, c.rainSource()), c.rainVolume * k.rain * k.effects * k.listener);
    EXPECT_FLOAT_EQ(heard(w, c.ambienceSource("Birds")), k.effects * k.listener);
    EXPECT_FLOAT_EQ(voiceOf(w, c.rainSource())->pan, 0.0f);  // on the roof, not placed
  }
  c.setRain(0.0f);
  w.frames(1);
  EXPECT_FALSE(c.rainSource()->isPlaying());
}

TEST(CitySounds, TheFirstLevelStartsToRainBirdsInTheLittleParkAndTheTrafficGoingBy) {
  test::TestWorld w;
  w.prefs().setInt("GDPRPolicy", 1);
  game::Constants::level = 0;
  game::Constants::selectedTaxi = 0;
  ASSERT_TRUE(w.loadScene("GamePlay"));
  w.frames(2);
  ASSERT_NE(CitySounds::instance.get(), nullptr);
  w->system<eng::UiSystem>().click("/Canvas/ObjectiveDialog/Box/StartButton");
  w.seconds(8);
  CitySounds& c = *CitySounds::instance.get();
  EXPECT_TRUE(c.rainSource()->isPlaying());  // the first level is played in the rain
  EXPECT_GT(heard(w, c.ambienceSource("Birds")), 0.3f);
  EXPECT_FALSE(c.ambienceSource("Gulls")->isPlaying());  // the harbour is far south
  EXPECT_FALSE(c.ambienceSource("CityHum")->isPlaying());
  int cars = 0;
  for (int i = 0; i < c.carVoices; ++i) cars += c.carHeard(i) != nullptr;
  EXPECT_GT(cars, 0);
  EXPECT_LE(static_cast<int>(w->system<AudioSystem>().voices().size()), AudioSystem::kDefaultVoiceBudget);
}

}  // namespace
