// The guidance arrow aims at the marker of the nearest active pick-up or drop-off point, turned by the
// view's heading, and reads nothing else: a point without an active marker, or a hidden point, is not
// a stop.
#include "client/GuidanceArrow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/TestWorld.h"

namespace {

// The camera looks along +z from the origin; the taxi stands at the origin. East (+x) is to the right.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "components": [{"type": "Camera"}]},
  {"name": "Taxi", "tag": "Taxi",
   "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "VehicleController"}]},
  {"name": "East", "position": [30, 0, 0], "children": [
    {"name": "Point", "tag": "PickPoint"}, {"name": "direction"}, {"name": "p", "position": [0, 2, 0]}]},
  {"name": "West", "position": [-10, 0, 0], "children": [
    {"name": "Point", "tag": "DropPoint"}, {"name": "direction"}, {"name": "p", "active": false}]},
  {"name": "Ahead", "position": [0, 0, 5], "children": [
    {"name": "Point", "tag": "PickPoint", "active": false}, {"name": "p"}]}]})";

constexpr float kQuarter = 1.5707963f;

TEST(GuidanceArrow, PointsAtTheNearestActiveMarkerRelativeToTheView) {
  test::TestWorld w;
  w.load(kScene);
  w.frames(1);
  eng::SceneObject* car = client::GuidanceArrow::playerCar(w.world());
  ASSERT_EQ(car, &w.object("/Taxi"));

  // West's marker is hidden and Ahead's point is: only East counts.
  auto aim = client::GuidanceArrow::aim(w.world(), *car);
  ASSERT_TRUE(aim);
  EXPECT_NEAR(aim->distance, 30.0f, 1e-3f);
  EXPECT_NEAR(aim->bearing, kQuarter, 1e-3f);  // to the right
  EXPECT_NEAR(aim->marker.y, 2.0f, 1e-4f);

  w.object("/West/p").setActive(true);
  aim = client::GuidanceArrow::aim(w.world(), *car);
  ASSERT_TRUE(aim);
  EXPECT_NEAR(aim->distance, 10.0f, 1e-3f);
  EXPECT_NEAR(aim->bearing, -kQuarter, 1e-3f);  // to the left

  // Turning the view turns the arrow: facing east, West lies behind.
  w.object("/Main Camera").transform().setLocalEulerAngles({0, 90, 0});
  aim = client::GuidanceArrow::aim(w.world(), *car);
  ASSERT_TRUE(aim);
  EXPECT_NEAR(std::fabs(aim->bearing), 2 * kQuarter, 1e-3f);

  w.object("/West/p").setActive(false);
  w.object("/East/p").setActive(false);
  EXPECT_FALSE(client::GuidanceArrow::aim(w.world(), *car));
  w.object("/Taxi").setActive(false);
  EXPECT_EQ(client::GuidanceArrow::playerCar(w.world()), nullptr);
}

}  // namespace
