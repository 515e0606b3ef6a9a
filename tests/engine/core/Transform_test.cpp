/*
 * Checks world poses through parent chains, reparenting, and the static helpers for rotating and
 * moving in limited steps. The first test loads a small hierarchy, moves one node between parents
 * and compares its world pose before and after. The second feeds the helpers values whose results
 * can be worked out by hand.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "support/TestWorld.h"

namespace {

// Each component may differ by less than 1e-4, which absorbs rounding from the rotations.
bool near(glm::vec3 a, glm::vec3 b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

TEST(Transform, WorldPoseFollowsTheParentChainAndReparentingKeepsIt) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Car", "position": [10, 0, 0], "rotation": [0, 90, 0],
     "children": [{"name": "Seat", "position": [0, 1, 2], "children": [{"name": "Door"}]}]},
    {"name": "Stop", "position": [0, 0, -5]}]})");
  // The seat's local (0, 1, 2) is turned to (2, 1, 0) and added to the car's (10, 0, 0), giving
  // (12, 1, 0).
  auto& seat = w.object("/Car/Seat").transform();
  // Turned 90 degrees about y: local +z points along world +x.
  EXPECT_TRUE(near(seat.position(), {12, 1, 0}));
  EXPECT_TRUE(near(seat.forward(), {1, 0, 0}));
  EXPECT_EQ(&w.object("/Car").transform().child(0), &seat);
  EXPECT_EQ(w.object("/Car").transform().find("Seat"), &seat);
  EXPECT_EQ(w.object("/Car").transform().find("Nope"), nullptr);
  EXPECT_THROW(seat.child(3), std::out_of_range);

  glm::vec3 before = seat.position();
  glm::quat rotBefore = seat.rotation();
  seat.setParent(&w.object("/Stop").transform());
  EXPECT_TRUE(near(seat.position(), before));
  // Compares quaternion components, so a result with all signs flipped would fail although it is
  // the same rotation.
  EXPECT_LT(glm::length(glm::vec4(seat.rotation().x - rotBefore.x, seat.rotation().y - rotBefore.y,
                                  seat.rotation().z - rotBefore.z, seat.rotation().w - rotBefore.w)),
            1e-4f);
  EXPECT_EQ(seat.object().path(), "/Stop/Seat");
  seat.setParent(nullptr);
  EXPECT_TRUE(near(seat.position(), before));
  EXPECT_EQ(w->findPath("/Seat/Door"), &w.object("/Seat/Door"));

  // Door has no local offset, so it must land exactly where its parent is put.
  seat.setPosition({0, 0, 0});
  EXPECT_TRUE(near(w.object("/Seat/Door").transform().position(), {0, 0, 0}));
}

TEST(Transform, RotateAndMoveTowardsStopAtTheTarget) {
  glm::quat from = eng::Transform::fromEuler({0, 0, 0});
  glm::quat to = eng::Transform::fromEuler({0, 60, 0});
  glm::quat half = eng::Transform::rotateTowards(from, to, 30);
  EXPECT_NEAR(eng::Transform::toEuler(half).y, 30.0f, 1e-3f);
  // 30 degrees remain and the step allows 100, so the result must stop at 60.
  EXPECT_NEAR(eng::Transform::toEuler(eng::Transform::rotateTowards(half, to, 100)).y, 60.0f, 1e-3f);
  EXPECT_TRUE(near(eng::Transform::moveTowards({0, 0, 0}, {0, 0, 10}, 3), {0, 0, 3}));
  EXPECT_TRUE(near(eng::Transform::moveTowards({0, 0, 9}, {0, 0, 10}, 3), {0, 0, 10}));
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(0, 300, 0), glm::vec3(350, 0, 10)})
    EXPECT_TRUE(near(eng::Transform::toEuler(eng::Transform::fromEuler(e)), e))
        << e.x << " " << e.y << " " << e.z;
}

}  // namespace
