// Wheel rotators turn about their own axis at their rate while running, in a world that draws.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/motion/WheelRotator.h"
#include "support/TestWorld.h"

namespace {

constexpr const char* kCar = R"({"objects": [{"name": "Car", "rotation": [0, 90, 0], "children": [
    {"name": "Wheel", "components": [{"type": "WheelRotator"}]},
    {"name": "Spinner", "components": [{"type": "WheelRotator", "rate": 90, "axis": [0, 2, 0]}]}]}]})";

test::WorldOptions drawn() {
  test::WorldOptions o;
  o.headless = false;
  return o;
}

TEST(WheelRotator, TurnsAboutItsAxisAtItsRateOnlyWhileRunning) {
  test::TestWorld w(drawn());
  w.load(kCar);
  auto& wheel = w.object("/Car/Wheel").transform();
  w.seconds(2);
  // 30 degrees a second by default, about the wheel's own x axis.
  EXPECT_NEAR(glm::degrees(glm::angle(wheel.localRotation())), 60, 0.05);
  glm::vec3 axis = glm::axis(wheel.localRotation());
  EXPECT_NEAR(axis.x, 1, 1e-4);
  EXPECT_NEAR(w.object("/Car/Spinner").transform().localEulerAngles().y, 180, 0.1);
  w.get<eng::WheelRotator>("/Car/Wheel").running = false;
  glm::quat held = wheel.localRotation();
  w.seconds(1);
  EXPECT_NEAR(glm::angle(glm::inverse(held) * wheel.localRotation()), 0, 1e-5);
}

TEST(WheelRotator, StandsStillWhenNothingIsDrawn) {
  test::TestWorld w;
  w.load(kCar);
  w.seconds(2);
  EXPECT_EQ(w.object("/Car/Wheel").transform().localRotation(), glm::quat(1, 0, 0, 0));
}

}  // namespace
