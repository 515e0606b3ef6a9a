// Parking at pick-up and drop-off points: the contact count and heading test, the parking messages, the
// freeze and its undoing, boarding checks, the fare and what follows a drop-off, and the zones.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/media/Camera.h"
#include "engine/motion/PathMover.h"
#include "level/LevelController.h"
#include "level/LevelFixture.h"
#include "level/PassengerController.h"

namespace {

using leveltest::Level;

class PickandDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::DrivingInput::shared().reset();
    game::Constants::level = 0;
    w.load(leveltest::levelScene(options));
    w.frames(2);
  }
  void TearDown() override { eng::DrivingInput::shared().reset(); }

  // Hands out the next position of level 0, as a confirmed call or an accepted pick-up does.
  void handOut() { game::LevelController::instance->ActivePickAndDropPositions(); }
  // Turns a point's required heading so that the taxi (facing +z) stands at this alignment.
  void requireAlignment(const std::string& position, float alignment) {
    float angle = std::acos(alignment);
    w.object("/Levels/L0/" + position + "/direction")
        .transform()
        .setLocalRotation(glm::angleAxis(angle, glm::vec3(0, 1, 0)));
  }

  leveltest::FixtureOptions options;
  test::TestWorld w;
  Level lv{w};
};

TEST(PickandDropController, ParksOnTheThirdContactOnlyWithAlignmentOfAtLeastPointEight) {
  struct Case {
    int contacts;
    float alignment;
    bool parks;
  };
  // The threshold is tested a hair either side of 0.8: the heading comes out of rotations in floats.
  const Case cases[] = {{1, 1.0f, false},  {2, 1.0f, false}, {3, 0.80001f, true}, {3, 0.79999f, false},
                        {3, 0.79f, false}, {4, 0.95f, true}, {3, -1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.contacts << " contacts at alignment " << c.alignment);
    test::TestWorld world;
    game::Constants::level = 0;
    world.load(leveltest::levelScene({}));
    world.frames(2);
    Level level(world);
    game::LevelController::instance->ActivePickAndDropPositions();
    float angle = std::acos(c.alignment);
    world.object("/Levels/L0/Pick1/direction")
        .transform()
        .setLocalRotation(glm::angleAxis(angle, glm::vec3(0, 1, 0)));
    for (int i = 0; i < c.contacts; ++i) level.enter("Pick1");
    EXPECT_NEAR(level.taxi().dotproduct, c.alignment, 2e-6f);
    EXPECT_EQ(level.taxi().parked, c.parks);
    world.frames(2);
    EXPECT_EQ(level.frozen(), c.parks);
    EXPECT_EQ(world.object("/Levels/L0/Drop1").activeSelf(), c.parks);
  }
}

TEST_F(PickandDropTest, LeavingWithinTwoSecondsOfABadContactShowsWrongPakingInRedForTwoSeconds) {
  handOut();
  lv.enter("Pick1");
  w.seconds(1);
  lv.leave("Pick1");
  w.seconds(0.9);
  EXPECT_EQ(lv.message(), "");
  w.seconds(0.2);
  EXPECT_EQ(lv.message(), "Wrong Paking");
  EXPECT_EQ(lv.ui().parkingMessage->color, eng::Color::rgba(1, 0, 0, 1));
  w.seconds(1.8);
  EXPECT_EQ(lv.message(), "Wrong Paking");
  w.seconds(0.3);
  EXPECT_EQ(lv.message(), "");
}

TEST_F(PickandDropTest, NoWrongParkingMessageWhileStillPartlyInsideOrWhenTheParkFollows) {
  handOut();
  lv.enter("Pick1");
  lv.enter("Pick1");
  lv.leave("Pick1");  // one collider still inside
  w.seconds(3);
  EXPECT_EQ(lv.message(), "");

  lv.enter("Pick1");
  lv.enter("Pick1");  // the third contact: an accepted park
  for (int f = 0; f < 60 * 5; ++f) {
    w.frames(1);
    ASSERT_NE(lv.message(), "Wrong Paking") << "at frame " << f;
  }
}

TEST_F(PickandDropTest, AcceptedPickUpFreezesTheTaxiAndSwitchesOnTheDropOff) {
  handOut();
  lv.park("Pick1");
  EXPECT_EQ(lv.message(), "");  // cleared at once, the routine goes on next frame
  w.frames(1);
  EXPECT_EQ(lv.message(), "Car Parked Wait");
  EXPECT_EQ(lv.ui().parkingMessage->color, eng::Color::rgba(0, 1, 0, 1));
  EXPECT_TRUE(lv.frozen());
  EXPECT_FALSE(lv.shown("/Canvas/Controls/Panel"));
  EXPECT_EQ(lv.taxi().parkCounter, 0);
  EXPECT_TRUE(w.object("/Levels/L0/Drop1").activeSelf());
  EXPECT_FALSE(w.object("/Levels/L0/Pick1/p").activeSelf());
  EXPECT_EQ(game::Constants::activeCounter, 2);
  w.seconds(3.9);
  EXPECT_EQ(lv.message(), "Car Parked Wait");
  w.seconds(0.2);
  EXPECT_EQ(lv.message(), "");
}

TEST_F(PickandDropTest, LeavingAVolumeBeforeTheParkTakesEffectGivesControlBackAndNothingElse) {
  handOut();
  int coins = lv.coins();
  lv.park("Pick1");
  lv.leave("Pick1");  // in the same frame as the third contact
  w.frames(3);
  EXPECT_FALSE(lv.frozen());
  EXPECT_TRUE(lv.shown("/Canvas/Controls/Panel"));
  EXPECT_FALSE(w.object("/Levels/L0/Drop1").activeSelf());
  EXPECT_TRUE(w.object("/Levels/L0/Pick1/p").activeSelf());
  EXPECT_EQ(game::Constants::pickPassengerCount, 0);
  EXPECT_EQ(lv.coins(), coins);

  // The same at a drop-off: no fare, no call, no completion.
  handOut();
  lv.park("Drop1");
  lv.leave("Drop1");
  w.seconds(12);
  EXPECT_FALSE(lv.frozen());
  EXPECT_EQ(lv.coins(), coins);
  EXPECT_TRUE(lv.shown("/Canvas/Controls/Timer"));
}

TEST_F(PickandDropTest, ControlReturnsThreeSecondsAfterTheFirstCheckThatFindsEveryPassengerInside) {
  handOut();
  lv.park("Pick1");
  w.frames(1);
  const double parkedAt = w->time();
  const int sent = game::Constants::pickPassengerCount;
  ASSERT_GE(sent, 1);
  double allInside = -1;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        int inside =
            static_cast<int>(w.object("/Taxi").getComponentsInChildren<game::PassengerController>().size());
        if (allInside < 0 && inside == sent) allInside = w->time();
        return !lv.frozen();
      },
      40));
  ASSERT_GT(allInside, 0);
  // Checks run 1, 4, 7 ... s after the park; control returns 3 s after the first one that matched.
  double firstMatch = parkedAt + 1;
  while (firstMatch + 1e-3 < allInside) firstMatch += 3;
  EXPECT_NEAR(w->time(), firstMatch + 3, 2.0 / 60);
  EXPECT_EQ(game::Constants::pickPassengerCount, 0);
  EXPECT_TRUE(lv.shown("/Canvas/Controls/Panel"));
}

TEST_F(PickandDropTest, DropOffPaysTheFareHidesTheCountdownAndCallsTheNextCustomer) {
  handOut();  // Pick1
  handOut();  // Drop1
  int coins = lv.coins();
  lv.park("Drop1");
  w.frames(1);
  EXPECT_GE(lv.coins() - coins, 500);
  EXPECT_LE(lv.coins() - coins, 999);
  EXPECT_FALSE(lv.shown("/Canvas/Controls/Timer"));
  EXPECT_TRUE(lv.frozen());
  EXPECT_FALSE(w.object("/Levels/L0/Drop1/p").activeSelf());
  // Nobody was in the taxi: control comes back at the first check plus 3 s; the phone rings 10.2 s in.
  w.seconds(4.1);
  EXPECT_FALSE(lv.frozen());
  w.seconds(6.2);
  EXPECT_TRUE(lv.frozen());
  EXPECT_EQ(lv.phone().callText->text, "Phone Call Ringing...");
  EXPECT_FALSE(lv.shown("/Canvas/Completed"));
}

TEST_F(PickandDropTest, DropOffAtTheLastPositionCompletesTheLevelAndNoCallComes) {
  for (int i = 0; i < 4; ++i) handOut();
  lv.park("Drop2");
  w.frames(1);
  EXPECT_TRUE(lv.ui().levelEnded());
  w.seconds(4.9);
  EXPECT_FALSE(lv.shown("/Canvas/Completed"));
  w.seconds(0.2);
  EXPECT_TRUE(lv.shown("/Canvas/Completed"));
  EXPECT_EQ(lv.phone().callText->text, "");
}

TEST_F(PickandDropTest, CheckpointShowsTheResetButtonAndZonesSetTheCameraDistance) {
  eng::Camera& cam = *eng::Camera::main();
  auto zone = [&](const char* name) -> eng::Collider& {
    return *w.object(std::string("/Zones/") + name).getComponent<eng::Collider>();
  };
  w.frames(1);
  EXPECT_FALSE(lv.shown("/Canvas/Controls/Reset"));
  lv.taxi().onTriggerEnter(zone("CheckPoint"));
  EXPECT_EQ(cam.farClipPlane, 100);
  w.frames(1);
  EXPECT_TRUE(lv.shown("/Canvas/Controls/Reset"));
  lv.taxi().onTriggerEnter(zone("City"));
  EXPECT_EQ(cam.farClipPlane, 250);
  w.frames(1);
  EXPECT_FALSE(lv.shown("/Canvas/Controls/Reset"));
  lv.taxi().onTriggerEnter(zone("Offroad"));
  EXPECT_EQ(cam.farClipPlane, 100);
}

}  // namespace
