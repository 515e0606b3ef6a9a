// Path cars that stop dead for cars, pedestrians and the taxi and set off again 1 or 2 s after a blocker
// has left, at a speed of 5 or 6.
#include "city/traffic_cont.h"

#include <gtest/gtest.h>

#include <set>

#include "city/CityFixture.h"
#include "engine/motion/PathMover.h"
#include "engine/motion/WheelRotator.h"

using namespace citytest;

namespace {

std::string wheel(const char* name, glm::vec3 at) {
  return R"({"name": ")" + std::string(name) + R"(", "position": )" + vec(at) +
         R"(, "components": [{"type": "WheelRotator", "rate": 360}]})";
}

// A car on a long straight lane with its watch volume 2..6 m ahead, and three blocks off the road.
std::string carScene(const std::string& tag) {
  return scene({
      path("Lane", {{0, 0, 0}, {0, 0, 1000}}),
      R"({"name": "Car", "components": [{"type": "RigidBody", "isKinematic": true},
          {"type": "PathMover", "path": "/Lane", "speed": 1, "moveOnStart": true},
          {"type": "traffic_cont", "rs": "./FL", "rs1": "./FR", "rs2": "./RL", "rs3": "./RR"}],
        "children": [
          {"name": "Body", "tag": "car", "position": [0, 0.75, 0], "components": [{"type": "BoxCollider", "size": [2, 1.5, 4]}]},
          {"name": "Watch", "position": [0, 1, 4], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 4]}]},
          )" +
          wheel("FL", {-0.8f, 0.3f, 1.3f}) + ", " + wheel("FR", {0.8f, 0.3f, 1.3f}) + ", " +
          wheel("RL", {-0.8f, 0.3f, -1.3f}) + ", " + wheel("RR", {0.8f, 0.3f, -1.3f}) + "]}",
      block("B1", tag, {30, 0.5, 0}),
      block("B2", tag, {40, 0.5, 0}),
      block("B3", tag, {50, 0.5, 0}),
  });
}

void blockAhead(test::TestWorld& w, const std::string& block) {
  place(w, block, at(w, "/Car") + glm::vec3(0, 0.5, 4));
}
void clear(test::TestWorld& w, const std::string& block) {
  place(w, block, {30 + 10 * (block.back() - '0'), 0.5, 0});
}

float speed(test::TestWorld& w) {
  return w.get<eng::PathMover>("/Car").speed;
}

// Every wheel's running flag, or -1 when they differ.
int wheelsRunning(test::TestWorld& w) {
  std::set<bool> flags;
  for (const char* n : {"/Car/FL", "/Car/FR", "/Car/RL", "/Car/RR"})
    flags.insert(w.get<eng::WheelRotator>(n).running);
  return flags.size() == 1 ? *flags.begin() : -1;
}

}  // namespace

TEST(traffic_cont, CruisesAtFiveOrSix) {
  std::set<float> seen;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    test::WorldOptions options;
    options.seed = seed;
    test::TestWorld w(options);
    w.load(carScene("car"));
    w.frames(1);
    seen.insert(speed(w));
  }
  EXPECT_EQ(seen, (std::set<float>{5, 6}));
}

class traffic_contTag : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(traffic_contTag, StopsDeadWithStillWheelsForCarsPedestriansAndTheTaxi) {
  auto [tag, stops] = GetParam();
  test::TestWorld w;
  w.load(carScene(tag));
  w.seconds(1);
  blockAhead(w, "/B1");
  w.frames(2);
  EXPECT_EQ(speed(w) == 0, stops);
  EXPECT_EQ(wheelsRunning(w), stops ? 0 : 1);
  if (!stops) return;
  glm::vec3 car = at(w, "/Car");
  glm::quat wheel = w.object("/Car/FL").transform().localRotation();
  w.seconds(3);
  EXPECT_EQ(at(w, "/Car"), car);
  EXPECT_EQ(w.object("/Car/FL").transform().localRotation(), wheel);
}

INSTANTIATE_TEST_SUITE_P(Tags, traffic_contTag,
                         ::testing::Values(std::pair{"car", true}, std::pair{"Padetrain", true},
                                           std::pair{"Taxi", true}, std::pair{"passenger", false},
                                           std::pair{"Player", false}, std::pair{"Car", false}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST(traffic_cont, SetsOffOneOrTwoSecondsAfterTheBlockerLeavesAtFiveOrSix) {
  std::set<int> delays;
  std::set<float> speeds;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    test::WorldOptions options;
    options.seed = seed;
    test::TestWorld w(options);
    w.load(carScene("Taxi"));
    w.seconds(1);
    blockAhead(w, "/B1");
    w.seconds(2);  // the taxi stands in the car's way a while
    ASSERT_EQ(speed(w), 0);
    clear(w, "/B1");
    w.frames(1);  // the exit is heard in this frame's physics step
    int frames = 0;
    while (speed(w) == 0 && frames < 400) {
      EXPECT_EQ(wheelsRunning(w), 0);
      w.frames(1);
      ++frames;
    }
    // Whole seconds of delay, give or take the frame in which the call comes due.
    int delay = static_cast<int>(std::lround(frames / 60.0));
    EXPECT_NEAR(frames, delay * 60, 1) << "seed " << seed;
    delays.insert(delay);
    speeds.insert(speed(w));
    EXPECT_EQ(wheelsRunning(w), 1);
  }
  EXPECT_EQ(delays, (std::set<int>{1, 2}));
  EXPECT_EQ(speeds, (std::set<float>{5, 6}));
}

TEST(traffic_cont, EveryExitSchedulesItsOwnRestartAndNoEntryCancelsOne) {
  // B1 and B2 stand in the way; B1 leaves, and B2 half a second later, before either restart is due
  // (1 or 2 s after each exit, so never at the same moment). B3 steps in right after the first restart;
  // the second, still pending, sets the car off again even though B3 is in the way.
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    test::WorldOptions options;
    options.seed = seed;
    test::TestWorld w(options);
    w.load(carScene("Padetrain"));
    w.seconds(1);
    blockAhead(w, "/B1");
    blockAhead(w, "/B2");
    w.frames(2);
    clear(w, "/B1");
    w.seconds(0.5);
    clear(w, "/B2");
    w.frames(1);
    ASSERT_TRUE(w.stepUntil([&] { return speed(w) > 0; }, 2.5)) << "the first restart, seed " << seed;
    blockAhead(w, "/B3");
    w.frames(1);
    ASSERT_EQ(speed(w), 0);
    EXPECT_TRUE(w.stepUntil([&] { return speed(w) > 0; }, 1.6)) << "the second restart, seed " << seed;
    EXPECT_EQ(wheelsRunning(w), 1);
  }
}
