// A passenger's ride: from the stop along the taxi's path to its seat point, the car sequence (door,
// getting in, sitting as part of the taxi), and at the drop-off getting out, walking the path back,
// stepping away and standing.
#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>

#include "engine/media/AudioSource.h"
#include "engine/motion/Animator.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/CapsuleCollider.h"
#include "level/LevelController.h"
#include "level/LevelFixture.h"
#include "level/PassengerController.h"

namespace {

using game::PassengerStatus;
using leveltest::Level;

float yawOf(const eng::Transform& t) {
  return eng::Transform::toEuler(t.localRotation()).y;
}

class PassengerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::DrivingInput::shared().reset();
    game::Constants::level = 0;
    w.load(leveltest::levelScene({}));
    w.frames(2);
    game::LevelController::instance->ActivePickAndDropPositions();
    lv.park("Pick1");
    w.frames(1);
  }

  // Passenger 1 always boards, along the first path, whose seat has the left door.
  game::PassengerController& rider() {
    return *w.object("/Taxi/Path0/sitpoint").getComponentInChildren<game::PassengerController>();
  }
  eng::SceneObject& riderObject() { return *w.find("/Levels/L0/Pick1/Point/Passenger1"); }
  eng::Transform& door() { return w.object("/Taxi/Path0/sitpoint/Left").transform(); }

  test::TestWorld w;
  Level lv{w};
};

TEST_F(PassengerTest, ReachesItsSeatOpensTheLeftDoorGetsInAndSitsAsPartOfTheTaxi) {
  auto& p = w.get<game::PassengerController>("/Levels/L0/Pick1/Point/Passenger1");
  eng::Ref<game::PassengerController> ref = &p;
  ASSERT_TRUE(w.stepUntil([&] { return ref->sit; }, 10));
  // The seat point's trigger is heard in the physics step; the per-frame step of the same frame snaps the
  // passenger onto it, plays the door sound and switches its collider off.
  eng::Transform& seat = w.object("/Taxi/Path0/sitpoint").transform();
  EXPECT_EQ(ref->transform().parent(), &seat);
  EXPECT_LT(glm::distance(ref->transform().position(), seat.position()), 1e-4f);
  EXPECT_EQ(ref->passengerStatus, PassengerStatus::OpenDoor);
  EXPECT_TRUE(ref->getComponent<eng::AudioSource>()->isPlaying());
  EXPECT_FALSE(ref->getComponent<eng::CapsuleCollider>()->enabled());
  EXPECT_TRUE(w.logged("open"));

  auto& anim = *ref->getComponent<eng::Animator>();
  while (anim.normalizedTime() <= 0.6f) {
    EXPECT_NEAR(yawOf(door()), 0.0f, 1e-3f) << "the door moved before 60 % of the open-door animation";
    w.frames(1);
  }
  ASSERT_TRUE(w.stepUntil([&] { return ref->passengerStatus != PassengerStatus::OpenDoor; }, 5));
  EXPECT_NEAR(yawOf(door()), 60.0f, 0.5f);
  EXPECT_EQ(ref->passengerStatus, PassengerStatus::inCar);

  ASSERT_TRUE(w.stepUntil([&] { return ref->passengerStatus == PassengerStatus::Sit; }, 10));
  EXPECT_TRUE(w.logged("incar"));
  EXPECT_NEAR(yawOf(door()), 0.0f, 0.5f);  // pulled shut from inside
  EXPECT_LT(glm::distance(ref->transform().position(), seat.find("SitPos")->position()), 0.05f);
  EXPECT_TRUE(ref->transform().isChildOf(w.object("/Taxi").transform()));

  // The seated animation repeats for as long as the ride lasts.
  for (int i = 0; i < 10; ++i) {
    w.seconds(1);
    EXPECT_EQ(ref->passengerStatus, PassengerStatus::Sit);
    EXPECT_LE(anim.normalizedTime(), 1.0f + 1.0f / 60);
  }
}

TEST_F(PassengerTest, GetsOutWalksThePathBackStepsAwayAndStands) {
  auto& p = w.get<game::PassengerController>("/Levels/L0/Pick1/Point/Passenger1");
  eng::Ref<game::PassengerController> ref = &p;
  ASSERT_TRUE(w.stepUntil([&] { return ref->passengerStatus == PassengerStatus::Sit && !lv.frozen(); }, 20));
  const glm::vec3 seated = ref->transform().position();
  const glm::vec3 seatPoint = w.object("/Taxi/Path0/sitpoint").transform().position();
  const glm::vec3 pathStart = w.object("/Taxi/Path0/Start").transform().position();

  lv.park("Drop1");
  w.frames(1);
  ASSERT_EQ(ref->passengerStatus, PassengerStatus::OutCar);
  auto& anim = *ref->getComponent<eng::Animator>();
  // The door opens from 10 % of the get-out animation, the passenger moves out from 30 %.
  while (ref->passengerStatus == PassengerStatus::OutCar) {
    w.frames(1);
    float t = anim.normalizedTime();  // what this frame's step acted on
    if (ref->passengerStatus != PassengerStatus::OutCar) break;
    if (t <= 0.1f) {
      EXPECT_NEAR(yawOf(door()), 0.0f, 1e-3f) << "at " << t;
    }
    if (t <= 0.3f) {
      EXPECT_LT(glm::distance(ref->transform().position(), seated), 1e-4f) << "at " << t;
    }
    if (t > 0.12f) {
      EXPECT_GT(yawOf(door()), 1.0f) << "at " << t;
    }
  }
  EXPECT_LT(glm::distance(ref->transform().position(), seatPoint), 0.05f);
  ASSERT_EQ(ref->passengerStatus, PassengerStatus::CloseDoor);

  // Detached from the taxi once the walk-away starts; back at the path's first point, then 3.5 m on.
  ASSERT_TRUE(w.stepUntil([&] { return ref->transform().parent() == nullptr; }, 5));
  ASSERT_TRUE(w.stepUntil([&] { return ref->getComponent<eng::PathMover>()->lastPointIndex() == 0; }, 10));
  w.frames(1);
  const double stepFrom = w->time();
  const glm::vec3 stepStart = ref->transform().position();
  EXPECT_LT(glm::distance(stepStart, pathStart), 0.1f);
  ASSERT_TRUE(w.stepUntil([&] { return ref->getComponent<eng::Animator>()->getBool("Idle"); }, 10))
      << "at " << glm::to_string(ref->transform().position()) << " closeDoor " << ref->closeDoor;
  EXPECT_NEAR(w->time() - stepFrom, 7.0, 0.1);
  glm::vec3 away = pathStart - seatPoint;
  away.y = 0;
  EXPECT_LT(glm::distance(ref->transform().position(), stepStart + glm::normalize(away) * 3.5f), 0.05f);
  EXPECT_FALSE(anim.getBool("Walk"));
  EXPECT_FALSE(ref->sit);
  EXPECT_EQ(ref->passengerStatus, PassengerStatus::Idle);
  EXPECT_NEAR(ref->transform().up().y, 1.0f, 1e-4f);  // upright again
  w.seconds(2);
  EXPECT_LT(glm::distance(ref->transform().position(), stepStart + glm::normalize(away) * 3.5f), 0.05f);
}

}  // namespace
