// Activity zones: the city life they list stands still until the taxi is inside, ignores it for the first
// 3 s, and freezes where it is when the taxi leaves.
#include "city/TrafficActive.h"

#include <gtest/gtest.h>

#include "city/CityFixture.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/BoxCollider.h"

using namespace citytest;

namespace {

// A 20 m zone at the origin (its collider disabled, as scenes have it) listing one walker and one car,
// both on looped paths inside it; a car tagged "car" parked in the zone from the start; the taxi
// somewhere given.
std::string zoneScene(glm::vec3 taxiAt) {
  return scene({
      path("WalkPath", {{-6, 0, -6}, {-6, 0, 6}}),
      path("CarPath", {{4, 0, -8}, {4, 0, 8}}),
      R"({"name": "Zone", "components": [
          {"type": "BoxCollider", "isTrigger": true, "enabled": false, "size": [20, 6, 20], "center": [0, 3, 0]},
          {"type": "TrafficActive", "spCivilians": ["/Walker"], "spTraffic": ["/Car"]}]})",
      R"({"name": "Walker", "tag": "Padetrain", "components": [
          {"type": "RigidBody", "isKinematic": true}, {"type": "CapsuleCollider"},
          {"type": "PathMover", "path": "/WalkPath", "speed": 1.5, "loopType": "pingPong", "moveOnStart": true}]})",
      R"({"name": "Car", "components": [{"type": "RigidBody", "isKinematic": true},
          {"type": "PathMover", "path": "/CarPath", "speed": 5, "loopType": "pingPong", "moveOnStart": true}],
        "children": [{"name": "Body", "tag": "car", "components": [{"type": "BoxCollider", "size": [2, 1.5, 4]}]}]})",
      block("Parked", "car", {0, 0.5, 0}),
      taxi(taxiAt),
  });
}

struct Poses {
  glm::vec3 walker, car;
};
Poses poses(test::TestWorld& w) {
  return {at(w, "/Walker"), at(w, "/Car")};
}
void expectStill(const Poses& a, const Poses& b, const char* when) {
  EXPECT_EQ(a.walker, b.walker) << when;
  EXPECT_EQ(a.car, b.car) << when;
}
void expectMoved(const Poses& a, const Poses& b, const char* when) {
  EXPECT_GT(glm::length(a.walker - b.walker), 0.5f) << when;
  EXPECT_GT(glm::length(a.car - b.car), 0.5f) << when;
}

}  // namespace

TEST(TrafficActive, LifeStandsStillFromTheStartAndIgnoresATaxiInsideForThreeSeconds) {
  test::TestWorld w;
  w.load(zoneScene({0, 0, 5}));  // the taxi starts inside the zone
  w.frames(1);
  // The pause is a zero-delay call, so the first frame's step is all anyone walks.
  EXPECT_LE(glm::length(at(w, "/Car") - glm::vec3(4, 0, -8)), 5.0f / 60 + 1e-4f);
  Poses first = poses(w);
  w.seconds(2.9);
  expectStill(first, poses(w), "before the zone's collider is on");
  EXPECT_FALSE(w.logged("taxi entered"));
  EXPECT_FALSE(w.get<eng::BoxCollider>("/Zone").enabled());

  w.seconds(0.2);
  EXPECT_TRUE(w.get<eng::BoxCollider>("/Zone").enabled());
  // Each of the taxi's three colliders enters; the car parked inside all along woke nothing.
  EXPECT_EQ(w.countLogged("taxi entered"), 3);
  w.seconds(1);
  expectMoved(first, poses(w), "with the taxi inside");
  EXPECT_TRUE(w.errors().empty());
}

TEST(TrafficActive, TaxiLeavingFreezesLifeWhereItIsAndReturningResumesFromThere) {
  test::TestWorld w;
  w.load(zoneScene({40, 0, 0}));
  w.seconds(3.5);
  Poses still = poses(w);
  place(w, "/Taxi", {0, 0, 5});
  w.seconds(1);
  Poses moving = poses(w);
  expectMoved(still, moving, "the taxi drove in");

  place(w, "/Taxi", {40, 0, 0});
  w.frames(2);
  EXPECT_TRUE(w.logged("taxi exit"));
  Poses frozen = poses(w);
  EXPECT_LT(glm::length(frozen.car - moving.car), 0.3f);
  w.seconds(2);
  expectStill(frozen, poses(w), "after the taxi left");

  place(w, "/Taxi", {0, 0, 5});
  w.frames(3);
  // On from where they stood, not from the start of their paths.
  EXPECT_GT(glm::length(at(w, "/Car") - frozen.car), 0.0f);
  EXPECT_LT(glm::length(at(w, "/Car") - frozen.car), 0.5f);
  EXPECT_LT(glm::length(at(w, "/Walker") - frozen.walker), 0.5f);
  EXPECT_TRUE(w.errors().empty());
}
