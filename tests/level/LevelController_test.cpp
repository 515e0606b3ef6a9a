// Level set-up: the level object and its positions handed out in order, completion when none is left,
// the chosen taxi at the level's start marker, the reset button, and scene arrays shorter than the
// shared state asks for.
#include <gtest/gtest.h>

#include "engine/media/Camera.h"
#include "level/LevelController.h"
#include "level/LevelFixture.h"
#include "level/PlayerController.h"

namespace {

using leveltest::Level;

class LevelControllerTest : public ::testing::Test {
 protected:
  // Not a SetUp, because tests choose their own level and may change the shared state first. The
  // input is reset and the index set before the load, and two frames then let the set-up finish.
  void start(int level) {
    eng::DrivingInput::shared().reset();
    game::Constants::level = level;
    w.load(leveltest::levelScene({}));
    w.frames(2);
  }
  void handOut() { game::LevelController::instance->ActivePickAndDropPositions(); }

  test::TestWorld w;
  Level lv{w};
};

TEST_F(LevelControllerTest, HandsOutTheFourPositionsInOrderAndTheFifthRequestCompletes) {
  start(0);
  EXPECT_TRUE(w.object("/Levels/L0").activeSelf());
  EXPECT_FALSE(w.object("/Levels/L1").activeSelf());
  EXPECT_EQ(game::Constants::totalPositions, 4);
  EXPECT_EQ(game::Constants::activeCounter, 0);
  const char* order[] = {"Pick1", "Drop1", "Pick2", "Drop2"};
  for (int i = 0; i < 4; ++i) {
    // Before request i exactly the first i positions are active. With i = 2, Pick1 and Drop1 are
    // on while Pick2 and Drop2 are off, so positions already handed out stay on.
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(w.object(std::string("/Levels/L0/") + order[j]).activeSelf(), j < i);
    handOut();
    EXPECT_EQ(game::Constants::activeCounter, i + 1);
  }
  EXPECT_FALSE(lv.ui().levelEnded());
  handOut();
  EXPECT_TRUE(lv.ui().levelEnded());
  // The completing request hands out nothing, so the counter stays at 4.
  EXPECT_EQ(game::Constants::activeCounter, 4);
}

TEST_F(LevelControllerTest, ALevelWithoutPositionsCompletesOnTheFirstRequest) {
  // L1 has no children, so the counter of 0 already equals the total.
  start(1);
  EXPECT_EQ(game::Constants::totalPositions, 0);
  handOut();
  EXPECT_TRUE(lv.ui().levelEnded());
}

TEST_F(LevelControllerTest, TheTaxiStartsAtTheLevelsMarkerAndTheCameraGetsItsRangeHalfASecondLater) {
  start(1);
  eng::Transform& taxi = w.object("/Taxi").transform();
  EXPECT_TRUE(w.object("/Taxi").activeSelf());
  EXPECT_LT(glm::distance(glm::vec2(taxi.position().x, taxi.position().z), glm::vec2(30, -40)), 0.01f);
  // The marker is turned 90 degrees about the vertical axis, which takes its forward direction
  // from +z to +x.
  EXPECT_NEAR(glm::dot(taxi.forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-3f);
  // Two frames after the load the camera still has its old range; 420 is the second entry of
  // camFarLevel.
  EXPECT_EQ(eng::Camera::main()->farClipPlane, 1000.0f);
  w.seconds(0.5);
  EXPECT_EQ(eng::Camera::main()->farClipPlane, 420.0f);
}

TEST_F(LevelControllerTest, ResetMovesTheTaxiToTheLastCheckpointOnlyAndKeepsItsSpeed) {
  start(0);
  eng::Transform& taxi = w.object("/Taxi").transform();
  eng::DrivingInput::shared().throttle = 1;
  w.seconds(2);
  eng::DrivingInput::shared().reset();
  glm::vec3 before = taxi.position();
  w.get<game::PlayerController>("/Player").resetCar();
  EXPECT_EQ(taxi.position(), before);  // no checkpoint passed yet

  eng::Transform& checkpoint = w.object("/Zones/CheckPoint").transform();
  // The checkpoint stands aside at x = -60, so its contact is handed to the taxi directly instead
  // of driving there.
  lv.taxi().onTriggerEnter(*checkpoint.object().getComponent<eng::Collider>());
  w.frames(1);
  float speed = glm::length(lv.body().velocity());
  // A taxi that barely moved would make the comparison of speeds below meaningless.
  ASSERT_GT(speed, 3.0f);
  lv.click("/Canvas/Controls/Reset");
  EXPECT_LT(glm::distance(taxi.position(), checkpoint.position()), 0.3f);
  EXPECT_NEAR(glm::dot(taxi.forward(), checkpoint.forward()), 1.0f, 1e-3f);
  EXPECT_NEAR(glm::length(lv.body().velocity()), speed, speed * 0.1f);
}

TEST_F(LevelControllerTest, ArraysTooShortForTheSharedStateAreOneSceneErrorEachAndNothingBreaks) {
  // Set before start(), since the scene picks its taxi while loading. Index 3 is past the one
  // taxi, and level 6 is past the two levels and ranges.
  game::Constants::selectedTaxi = 3;
  start(6);
  w.seconds(1);
  std::vector<std::string> errors = w.errors();
  auto count = [&](const std::string& what) {
    // Counting the matches, after a second of frames, also shows that an error is not repeated
    // each frame.
    return std::count_if(errors.begin(), errors.end(),
                         [&](const std::string& e) { return e.find(what) != std::string::npos; });
  };
  EXPECT_EQ(count("/Levels: LevelController.levels has no entry 6 (it holds 2)"), 1);
  EXPECT_EQ(count("/Player: PlayerController.taxis has no entry 3 (it holds 1)"), 1);
  EXPECT_EQ(count("/Player: PlayerController.camFarLevel has no entry 6 (it holds 2)"), 1);
  EXPECT_FALSE(w.object("/Taxi").activeSelf());
  handOut();  // nothing to hand out and nothing to complete
  // The total is 0 here as it is for the empty level L1, yet a missing level must not count as a
  // completed one.
  EXPECT_FALSE(lv.ui().levelEnded());
  EXPECT_EQ(game::Constants::totalPositions, 0);
}

}  // namespace
