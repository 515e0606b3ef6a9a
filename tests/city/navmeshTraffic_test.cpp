// Navigation-mesh cars: a circuit of "navdest" volumes driven without end, a 1 s stop for a car, and
// stops ended at once by the taxi, a passenger or the player leaving the car's volume.
#include "city/navmeshTraffic.h"

#include <gtest/gtest.h>

#include "city/CityFixture.h"
#include "engine/motion/NavAgent.h"

using namespace citytest;

namespace {

std::string destination(const std::string& name, glm::vec3 at) {
  return R"({"name": ")" + name + R"(", "tag": "navdest", "position": )" + vec(at) +
         R"(, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 4, 6], "center": [0, 2, 0]}]})";
}

// A 70 m square of road, three destination volumes round it and a car starting on its west side, with
// its watch volume ahead of it. Blocks tagged "car" and `tag` wait off the road.
std::string circuitScene(const std::string& tag = "Taxi") {
  return scene({
      R"({"name": "Road", "position": [0, -0.25, 0], "components": [{"type": "NavigationSurface", "size": [70, 0.5, 70]}]})",
      destination("D0", {-20, 0, -20}),
      destination("D1", {20, 0, -20}),
      destination("D2", {0, 0, 20}),
      R"({"name": "Car", "position": [-20, 0, 10], "components": [{"type": "RigidBody", "isKinematic": true},
          {"type": "NavAgent"}, {"type": "navmeshTraffic", "destinations": ["/D0", "/D1", "/D2"]}],
        "children": [
          {"name": "Body", "tag": "car", "position": [0, 0.75, 0], "components": [{"type": "BoxCollider", "size": [2, 1.5, 4]}]},
          {"name": "Watch", "position": [0, 1, 4], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 4]}]}]})",
      block("Other", "car", {100, 0.5, 0}),
      block("Another", "car", {100, 0.5, 10}),
      block("Blocker", tag, {100, 0.5, 20}),
  });
}

game::navmeshTraffic& car(test::TestWorld& w) {
  return w.get<game::navmeshTraffic>("/Car");
}

void touch(test::TestWorld& w, const std::string& block) {
  eng::Transform& t = w.object("/Car").transform();
  place(w, block, t.position() + t.forward() * 4.0f + glm::vec3(0, 0.5, 0));
}
void clear(test::TestWorld& w, const std::string& block) {
  place(w, block, {100, 0.5, 30 + w.object(block).transform().position().z});
}

float agentSpeed(test::TestWorld& w) {
  return w.get<eng::NavAgent>("/Car").maxSpeed();
}

}  // namespace

TEST(navmeshTraffic, DrivesItsCircuitInOrderWithoutEnd) {
  test::TestWorld w;
  w.load(circuitScene());
  std::vector<std::string> reached;
  int last = car(w).count;
  // Three sides of about 40, 45 and 45 m at 5 m/s: two laps in well under a minute.
  ASSERT_TRUE(w.stepUntil(
      [&] {
        if (car(w).count != last) {
          last = car(w).count;
          reached.push_back(car(w).dest->object().name());
        }
        return reached.size() >= 7;
      },
      90.0));
  EXPECT_EQ(reached, (std::vector<std::string>{"D1", "D2", "D0", "D1", "D2", "D0", "D1"}));
  EXPECT_FALSE(car(w).stop);
  EXPECT_TRUE(w.errors().empty());
}

TEST(navmeshTraffic, StopsOneSecondForACarAndTheFirstRestartCancelsTheOthers) {
  test::TestWorld w;
  w.load(circuitScene());
  w.seconds(2);
  touch(w, "/Other");
  w.frames(1);
  ASSERT_TRUE(car(w).stop);
  glm::vec3 held = at(w, "/Car");
  w.seconds(0.5);
  EXPECT_EQ(agentSpeed(w), 0);
  EXPECT_LT(glm::length(at(w, "/Car") - held), 0.05f);
  touch(w, "/Another");  // a second contact within the second schedules a second restart
  w.frames(1);
  ASSERT_TRUE(w.stepUntil([&] { return !car(w).stop; }, 0.6)) << "the first contact's restart";
  w.frames(1);
  EXPECT_EQ(agentSpeed(w), 5);
  EXPECT_FALSE(car(w).isScheduled("StartToMove"));

  // A fresh contact right after: the second contact's restart is gone, so this stop lasts its full second.
  clear(w, "/Other");
  clear(w, "/Another");
  w.seconds(0.2);
  touch(w, "/Other");
  w.frames(1);
  ASSERT_TRUE(car(w).stop);
  w.seconds(0.9);
  EXPECT_TRUE(car(w).stop);
  w.seconds(0.15);
  EXPECT_FALSE(car(w).stop);
}

class navmeshTrafficLeaving : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(navmeshTrafficLeaving, TaxiPassengerOrPlayerLeavingEndsACarStopAtOnce) {
  auto [tag, ends] = GetParam();
  test::TestWorld w;
  w.load(circuitScene(tag));
  w.seconds(2);
  touch(w, "/Blocker");
  w.frames(2);
  // Nothing but a car stops it, the taxi included.
  if (std::string(tag) != "car") {
    EXPECT_FALSE(car(w).stop);
  }
  touch(w, "/Other");
  w.frames(2);
  ASSERT_TRUE(car(w).stop);
  clear(w, "/Blocker");
  w.frames(2);
  EXPECT_EQ(!car(w).stop, ends);
}

INSTANTIATE_TEST_SUITE_P(Tags, navmeshTrafficLeaving,
                         ::testing::Values(std::pair{"Taxi", true}, std::pair{"passenger", true},
                                           std::pair{"Player", true}, std::pair{"car", false},
                                           std::pair{"Padetrain", false}),
                         [](const auto& info) { return std::string(info.param.first); });
