// Pedestrians: the taxi at 4 km/h or more kills one and fails the level; anything slower, or anything
// that is not the taxi, does nothing.
#include "city/CivlianController.h"

#include <gtest/gtest.h>

#include "city/CityFixture.h"
#include "engine/media/AudioSource.h"
#include "engine/motion/Animator.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/VehicleController.h"
#include "state/Constants.h"

using namespace citytest;

namespace {

// A walking pedestrian crossing in front of a taxi (or of a car tagged otherwise) that stands 2 m short
// of the pedestrian's volume, 4 m wide across the taxi's way, so that all three of its colliders enter
// together. (The pedestrian faces where it walks, +x: its volume is long in its own z.)
std::string crossing(const std::string& tag = "Taxi") {
  return scene({
      failureScreens(),
      path("Crossing", {{-1, 0, 10}, {1, 0, 10}}),
      R"({"name": "Walker", "tag": "Padetrain", "position": [-1, 0, 10], "components": [
          {"type": "RigidBody", "isKinematic": true},
          {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
          {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 4], "center": [0, 1, 0]},
          {"type": "Animator", "controller": "Pedestrian"}, {"type": "AudioSource"},
          {"type": "PathMover", "path": "/Crossing", "speed": 0.2, "loopType": "pingPong", "moveOnStart": true},
          {"type": "CivlianController", "deathSound": "DeathSound", "padestrain": true}]})",
      taxi({0, 0, 5.5f}, "Taxi", tag),
  });
}

// Glides the taxi at `kmh` until something has entered the pedestrian's volume; returns the speed it
// read then.
float driveIntoWalker(test::TestWorld& w, float kmh) {
  w.frames(1);
  glide(w, {0, 0, kmh / 3.6f});
  EXPECT_TRUE(w.stepUntil([&] { return w.logged("Middle"); }, 10.0));
  return w.get<eng::VehicleController>("/Taxi").speedKmh();
}

}  // namespace

TEST(CivlianController, TaxiAtFourKmhKillsAndFailsTheLevelOnceHalfASecondLater) {
  test::TestWorld w;
  w.load(crossing());
  ASSERT_GE(driveIntoWalker(w, 4.0f), 4.0f);
  auto& anim = w.get<eng::Animator>("/Walker");
  // All three colliders came in together and each ran the whole sequence.
  for (const char* part : {"Left", "Middle", "Right"}) EXPECT_EQ(w.countLogged(part), 1) << part;
  EXPECT_TRUE(anim.getBool("Dead"));
  EXPECT_TRUE(anim.isInState("Dead"));
  EXPECT_FALSE(w.get<eng::PathMover>("/Walker").isMoving());
  EXPECT_TRUE(w.get<eng::AudioSource>("/Walker").isPlaying());
  EXPECT_EQ(game::Constants::levelFailMessage, "You hit the civilian...");
  EXPECT_TRUE(game::Constants::GameFailed);
  EXPECT_FALSE(failureShown(w));

  w.seconds(0.45);
  EXPECT_FALSE(failureShown(w));
  w.seconds(0.1);
  EXPECT_TRUE(failureShown(w));
  EXPECT_EQ(failureText(w), "You hit the civilian...");
  // The level ends once: one failure payment of 500 to 999, not three.
  int coins = w.prefs().getInt(game::Constants::totalCoins);
  EXPECT_GE(coins, 500);
  EXPECT_LE(coins, 999);
}

TEST(CivlianController, TaxiAtThreePointNineKmhOnlyNudges) {
  test::TestWorld w;
  w.load(crossing());
  ASSERT_LT(driveIntoWalker(w, 3.9f), 4.0f);
  w.seconds(2);
  auto& anim = w.get<eng::Animator>("/Walker");
  EXPECT_FALSE(anim.getBool("Dead"));
  EXPECT_TRUE(anim.isInState("Walk"));
  EXPECT_TRUE(w.get<eng::PathMover>("/Walker").isMoving());
  EXPECT_FALSE(game::Constants::GameFailed);
  EXPECT_FALSE(failureShown(w));
  EXPECT_EQ(w.prefs().getInt(game::Constants::totalCoins), 0);
}

class CivlianControllerOthers : public ::testing::TestWithParam<const char*> {};

TEST_P(CivlianControllerOthers, NeverKilledByAnythingButTheTaxi) {
  test::TestWorld w;
  w.load(crossing(GetParam()));
  w.frames(1);
  glide(w, {0, 0, 30 / 3.6f});
  w.seconds(2);
  EXPECT_TRUE(w.logged("Middle"));  // the entry is heard and logged
  EXPECT_FALSE(w.get<eng::Animator>("/Walker").getBool("Dead"));
  EXPECT_FALSE(game::Constants::GameFailed);
  EXPECT_EQ(game::Constants::levelFailMessage, "");
}

INSTANTIATE_TEST_SUITE_P(Tags, CivlianControllerOthers, ::testing::Values("car", "passenger", "taxi"),
                         [](const auto& info) { return std::string(info.param); });

TEST(CivlianController, AStandingPedestrianDoesNotWalk) {
  test::TestWorld w;
  w.load(scene({R"({"name": "Stander", "components": [{"type": "Animator", "controller": "Pedestrian"},
      {"type": "AudioSource"}, {"type": "CivlianController"}]})"}));
  w.frames(2);
  EXPECT_TRUE(w.get<eng::Animator>("/Stander").isInState("Idle"));
}
