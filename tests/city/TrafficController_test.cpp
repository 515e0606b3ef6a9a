// Path cars that pause for the taxi, other cars, passengers and the player in their watch volume.
#include "city/TrafficController.h"

#include <gtest/gtest.h>

#include "city/CityFixture.h"
#include "engine/motion/PathMover.h"

using namespace citytest;

namespace {

// A car driving a long straight path at 5 m/s with its watch volume 2..6 m ahead of it, and a block
// tagged `tag` waiting off the road.
std::string carScene(const std::string& tag) {
  return scene({
      path("Lane", {{0, 0, 0}, {0, 0, 400}}),
      R"({"name": "Car", "components": [{"type": "RigidBody", "isKinematic": true},
          {"type": "PathMover", "path": "/Lane", "speed": 5, "moveOnStart": true}, {"type": "TrafficController"}],
        "children": [
          {"name": "Body", "tag": "car", "position": [0, 0.75, 0], "components": [{"type": "BoxCollider", "size": [2, 1.5, 4]}]},
          {"name": "Watch", "position": [0, 1, 4], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 4]}]}]})",
      block("Blocker", tag, {30, 0.5, 0}),
      block("Second", "car", {-30, 0.5, 0}),
  });
}

// Puts a block into the car's watch volume.
void blockAhead(test::TestWorld& w, const std::string& block) {
  place(w, block, at(w, "/Car") + glm::vec3(0, 0.5, 4));
}

bool paused(test::TestWorld& w) {
  return w.get<eng::PathMover>("/Car").isPaused();
}

}  // namespace

class TrafficControllerTag : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(TrafficControllerTag, PausesForItsFourTagsAndResumesAtOnceWhenTheBlockerLeaves) {
  auto [tag, stops] = GetParam();
  test::TestWorld w;
  w.load(carScene(tag));
  w.seconds(1);
  blockAhead(w, "/Blocker");
  w.frames(2);
  ASSERT_EQ(paused(w), stops);
  if (!stops) return;
  EXPECT_TRUE(w.logged("Blocker"));
  glm::vec3 held = at(w, "/Car");
  w.seconds(2);
  EXPECT_EQ(at(w, "/Car"), held);

  place(w, "/Blocker", {30, 0.5, 0});
  w.frames(2);
  EXPECT_FALSE(paused(w));
  EXPECT_GT(at(w, "/Car").z, held.z);
}

INSTANTIATE_TEST_SUITE_P(Tags, TrafficControllerTag,
                         ::testing::Values(std::pair{"Taxi", true}, std::pair{"car", true},
                                           std::pair{"passenger", true}, std::pair{"Player", true},
                                           std::pair{"Padetrain", false}, std::pair{"taxi", false},
                                           std::pair{"Untagged", false}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST(TrafficController, FirstBlockerToLeaveLetsTheCarGoEvenWithAnotherStillInside) {
  test::TestWorld w;
  w.load(carScene("Taxi"));
  w.seconds(1);
  blockAhead(w, "/Blocker");
  w.frames(1);
  blockAhead(w, "/Second");
  w.frames(2);
  ASSERT_TRUE(paused(w));
  place(w, "/Blocker", {30, 0.5, 0});
  w.frames(2);
  EXPECT_FALSE(paused(w));
}
