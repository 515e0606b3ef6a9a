// A gait swings the legs and arms with how far its object goes each frame, stands at ease when it stops,
// ignores a jump, and seats the figure in its animator's sitting states even while it is carried along.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/motion/Animator.h"
#include "engine/motion/Gait.h"
#include "engine/motion/PathMover.h"
#include "support/TestWorld.h"

namespace {

// A walker on a straight path 40 m long at 1.4 m/s, with a passenger's animator.
const char* kScene = R"({"objects": [
  {"name": "Route", "components": [{"type": "PathContainer"}],
   "children": [{"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [40, 0, 0]}]},
  {"name": "Walker", "components": [
    {"type": "PathMover", "path": "/Route", "speed": 1.4, "moveOnStart": true},
    {"type": "Animator", "controller": "Passenger"},
    {"type": "Gait", "legL": "./LegL", "legR": "./LegR", "armL": "./ArmL", "armR": "./ArmR", "animator": ".",
     "sitStates": ["GetIn", "Sit"]}],
   "children": [{"name": "LegL"}, {"name": "LegR"}, {"name": "ArmL"}, {"name": "ArmR"}]}]})";

// A limb's turn about its joint's x axis, in degrees.
float pitch(test::TestWorld& w, const char* limb) {
  const glm::quat q = w.object(std::string("/Walker/") + limb).transform().localRotation();
  return glm::degrees(2.0f * std::atan2(q.x, q.w));
}

TEST(Gait, SwingsTheLegsInOppositionWithTheArmsAgainstThemWhileWalkingAndStandsWhenStopped) {
  test::TestWorld w;
  w.load(kScene);
  auto& gait = w.get<eng::Gait>("/Walker");
  float widest = 0.0f;
  for (int i = 0; i < 120; ++i) {
    w.frames(1);
    widest = std::max(widest, std::abs(pitch(w, "LegL")));
    EXPECT_NEAR(pitch(w, "LegR"), -pitch(w, "LegL"), 1e-3);
    if (std::abs(pitch(w, "LegL")) > 5.0f) {
      EXPECT_LT(pitch(w, "LegL") * pitch(w, "ArmL"), 0.0f);
    }
  }
  EXPECT_NEAR(gait.speed(), 1.4f, 0.05f);
  EXPECT_GT(widest, 24.0f);
  w.get<eng::PathMover>("/Walker").stop();
  w.seconds(1.5);
  EXPECT_LT(gait.speed(), 0.05f);
  EXPECT_LT(std::abs(pitch(w, "LegL")), 2.0f);  // at ease: only the arms sway a little
  EXPECT_LT(std::abs(pitch(w, "ArmL")), 3.5f);
  // Put down somewhere else: not a stride.
  w.object("/Walker").transform().setPosition({200, 0, 0});
  w.frames(1);
  EXPECT_LT(gait.speed(), 0.05f);
}

TEST(Gait, SeatsTheFigureInASittingStateEvenWhileCarriedAlong) {
  test::TestWorld w;
  w.load(kScene);
  auto& gait = w.get<eng::Gait>("/Walker");
  auto& anim = w.get<eng::Animator>("/Walker");
  w.seconds(1);
  w.get<eng::PathMover>("/Walker").stop();
  anim.setFloat("CarStatus", 1);  // opening the door: still standing
  w.seconds(0.5);
  EXPECT_EQ(gait.seated(), 0.0f);
  anim.setFloat("CarStatus", 2);  // getting in
  auto& self = w.object("/Walker").transform();
  for (int i = 0; i < 60; ++i) {
    self.setPosition(self.position() + glm::vec3(0.2f, 0, 0));  // the taxi drives off at 12 m/s
    w.frames(1);
  }
  EXPECT_EQ(gait.seated(), 1.0f);
  EXPECT_NEAR(pitch(w, "LegL"), -82.0f, 0.5f);
  EXPECT_NEAR(pitch(w, "LegR"), -82.0f, 0.5f);
  EXPECT_LT(pitch(w, "ArmL"), -30.0f);
}

}  // namespace
