// Path movers walk a path of child points at their speed, in scaled time: last point passed, pause and
// resume, reverse walks, loop types, paths that move with their parent.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/motion/PathContainer.h"
#include "engine/motion/PathMover.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

using eng::PathMover;

namespace {

// Points at x = 0, 4 and 10 (segments of 4 and 6), a walker at 2 units/s, and a car that starts at once.
std::string lineScene(const std::string& moverFields) {
  return R"({"objects": [
    {"name": "Route", "position": [0, 0, 0], "components": [{"type": "PathContainer"}],
     "children": [{"name": "P0", "position": [0, 0, 0]}, {"name": "P1", "position": [4, 0, 0]},
                  {"name": "P2", "position": [10, 0, 0]}]},
    {"name": "Walker", "position": [50, 0, 50],
     "components": [{"type": "PathMover", "path": "/Route", "speed": 2)" +
         moverFields + R"(}]}]})";
}

float x(test::TestWorld& w) {
  return w.object("/Walker").transform().position().x;
}

TEST(PathMover, WalksThePathAtItsSpeedFacingAheadAndReportsTheLastPointPassed) {
  test::TestWorld w;
  w.load(lineScene(R"(, "moveOnStart": true)"));
  auto& mover = w.get<PathMover>("/Walker");
  EXPECT_EQ(mover.lastPointIndex(), -1);  // not started before the first frame
  struct Row {
    double at;
    float x;
    int lastPoint;
    bool moving;
  };
  double now = 0;
  for (Row r : {Row{1.5, 3, 0, true}, Row{2.5, 5, 1, true}, Row{4.5, 9, 1, true}, Row{5.5, 10, 2, false},
                Row{8, 10, 2, false}}) {
    w.seconds(r.at - now);
    now = r.at;
    EXPECT_NEAR(x(w), r.x, 1e-3) << "at " << r.at << " s";
    EXPECT_EQ(mover.lastPointIndex(), r.lastPoint) << "at " << r.at << " s";
    EXPECT_EQ(mover.isMoving(), r.moving) << "at " << r.at << " s";
  }
  glm::vec3 ahead = w.object("/Walker").transform().forward();
  EXPECT_NEAR(ahead.x, 1, 1e-4);  // still faces along the last segment
  EXPECT_NEAR(w.object("/Walker").transform().position().z, 0, 1e-5);
}

TEST(PathMover, ScaledTimeDrivesTheWalk) {
  test::TestWorld w;
  w.load(lineScene(R"(, "moveOnStart": true)"));
  w->setTimeScale(0.5f);
  w.seconds(2);
  EXPECT_NEAR(x(w), 2, 1e-3);
  w->setTimeScale(0);
  w.seconds(2);
  EXPECT_NEAR(x(w), 2, 1e-3);
}

TEST(PathMover, PauseHoldsTheWalkUntilResumedAndItGoesOnFromThere) {
  test::TestWorld w;
  w.load(lineScene(R"(, "moveOnStart": true)"));
  auto& walker = w.object("/Walker");
  w.seconds(1);
  w->sendMessage(walker, "pause", 0.0f);  // as scenes and game code reach it: by name
  w.seconds(3);
  auto& mover = w.get<PathMover>("/Walker");
  EXPECT_TRUE(mover.isPaused());
  EXPECT_TRUE(mover.isMoving());
  EXPECT_NEAR(x(w), 2, 1e-3);
  mover.startMove();  // starting again does not lift the pause
  w.seconds(1);
  EXPECT_NEAR(x(w), 0, 1e-3);
  w->sendMessage(walker, "resume");
  w->sendMessage(walker, "changeSpeed", 4.0f);
  w.seconds(0.5);
  EXPECT_NEAR(x(w), 2, 1e-3);
  EXPECT_FALSE(mover.isPaused());
}

TEST(PathMover, TimedPauseEndsByItselfAfterThatMuchScaledTime) {
  test::TestWorld w;
  w.load(lineScene(R"(, "moveOnStart": true)"));
  auto& mover = w.get<PathMover>("/Walker");
  w.seconds(1);
  mover.pause(1.0f);
  w.seconds(0.9);
  EXPECT_TRUE(mover.isPaused());
  EXPECT_NEAR(x(w), 2, 1e-3);
  w.seconds(0.2);
  EXPECT_FALSE(mover.isPaused());
  w.seconds(1);
  EXPECT_NEAR(x(w), 4.2, 0.05);  // walking again since the frame the second ran out
}

TEST(PathMover, WalkingInReverseStartsAtTheLastPointAndCountsDownToZero) {
  test::TestWorld w;
  w.load(lineScene(""));
  auto& mover = w.get<PathMover>("/Walker");
  // As a passenger leaves: a finished forward walk, then reverse, resume, start again.
  mover.startMove();
  w.seconds(6);
  mover.stop();
  mover.walkInReverse();
  mover.resume();
  mover.startMove();
  EXPECT_NEAR(x(w), 10, 1e-5);
  EXPECT_EQ(mover.lastPointIndex(), 2);
  w.seconds(2.5);  // 5 units back: past P1
  EXPECT_NEAR(x(w), 5, 1e-3);
  EXPECT_EQ(mover.lastPointIndex(), 2);
  w.seconds(1);
  EXPECT_EQ(mover.lastPointIndex(), 1);
  EXPECT_NEAR(w.object("/Walker").transform().forward().x, -1, 1e-4);
  w.seconds(2);
  EXPECT_EQ(mover.lastPointIndex(), 0);
  EXPECT_FALSE(mover.isMoving());
  EXPECT_NEAR(x(w), 0, 1e-5);
}

TEST(PathMover, TurningRoundMidWalkGoesBackFromWhereItIs) {
  test::TestWorld w;
  w.load(lineScene(R"(, "moveOnStart": true)"));
  auto& mover = w.get<PathMover>("/Walker");
  w.seconds(2.5);  // x = 5, between P1 and P2
  mover.setReverse(true);
  w.seconds(1);
  EXPECT_NEAR(x(w), 3, 1e-3);
  EXPECT_EQ(mover.lastPointIndex(), 1);
}

struct LoopCase {
  const char* loopType;
  double at;
  float x;
  int lastPoint;
};

class PathLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(PathLoops, GoOnPastTheEndAsTheirTypeSays) {
  LoopCase c = GetParam();
  test::TestWorld w;
  w.load(lineScene(std::string(R"(, "moveOnStart": true, "loopType": ")") + c.loopType + "\""));
  w.seconds(c.at);
  auto& mover = w.get<PathMover>("/Walker");
  EXPECT_NEAR(x(w), c.x, 2e-3);
  EXPECT_EQ(mover.lastPointIndex(), c.lastPoint);
  EXPECT_TRUE(mover.isMoving());
}

// The walk out takes 5 s; a loop comes home over the 10-unit closing segment, a ping-pong turns back.
INSTANTIATE_TEST_SUITE_P(Types, PathLoops,
                         ::testing::Values(LoopCase{"loop", 7, 6, 2}, LoopCase{"loop", 11, 2, 0},
                                           LoopCase{"pingPong", 7, 6, 2}, LoopCase{"pingPong", 8.5, 3, 1},
                                           LoopCase{"pingPong", 11, 2, 0}));

TEST(PathMover, PathMovingWithItsParentCarriesTheWalker) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Taxi", "children": [
      {"name": "Path", "components": [{"type": "PathContainer"}],
       "children": [{"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [0, 0, 10]}]}]},
    {"name": "Passenger", "components": [{"type": "PathMover", "path": "/Taxi/Path", "speed": 1,
                                          "moveOnStart": true}]}]})");
  w.seconds(2);
  w.object("/Taxi").transform().setPosition({5, 0, 0});
  w.seconds(1);
  glm::vec3 p = w.object("/Passenger").transform().position();
  EXPECT_NEAR(p.x, 5, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-3);
}

TEST(PathMover, DisabledOrInactiveMoverHoldsAndGoesOnWhenBack) {
  test::TestWorld w;
  w.load(lineScene(R"(, "moveOnStart": true)"));
  w.seconds(1);
  auto& mover = w.get<PathMover>("/Walker");
  mover.setEnabled(false);
  w.seconds(1);
  EXPECT_NEAR(x(w), 2, 1e-3);
  mover.setEnabled(true);
  w.object("/Walker").setActive(false);
  w.seconds(1);
  EXPECT_NEAR(x(w), 2, 1e-3);
  w.object("/Walker").setActive(true);
  w.seconds(1);
  EXPECT_NEAR(x(w), 4, 1e-3);
}

TEST(PathMover, BadPathsAreReportedAndTheMoverStaysIdle) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Empty", "components": [{"type": "PathContainer"}]},
    {"name": "A", "components": [{"type": "PathMover", "path": "/Empty", "moveOnStart": true}]},
    {"name": "B", "components": [{"type": "PathMover", "moveOnStart": true}]}]})");
  w.frames(2);
  EXPECT_TRUE(w.logged("warning: PathMover on /A: path /Empty has no points"));
  EXPECT_FALSE(w.get<PathMover>("/A").isMoving());
  // No path at all: the start hook fails with the field named, and the frame goes on.
  ASSERT_EQ(w.errors().size(), 1u);
  EXPECT_NE(w.errors()[0].find("/B"), std::string::npos);
  EXPECT_NE(w.errors()[0].find("path"), std::string::npos);
  EXPECT_FALSE(w.get<PathMover>("/B").isMoving());
}

TEST(PathMover, UnknownLoopTypeInASceneFileFailsTheLoad) {
  test::TestWorld w;
  nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
    {"name": "Car", "components": [{"type": "PathMover", "loopType": "circle"}]}]})");
  EXPECT_FALSE(w->scenes().loadJson(doc, "Bad"));
  bool named = false;
  for (auto& e : w.errors()) named = named || e.find("/Car: PathMover.loopType") != std::string::npos;
  EXPECT_TRUE(named);
}

}  // namespace
