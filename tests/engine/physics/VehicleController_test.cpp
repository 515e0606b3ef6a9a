// The car on raycast wheels: standing, accelerating, braking, steering, player control and freezing, on
// the default tuning of a small car.
#include "engine/physics/VehicleController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/World.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "support/TestWorld.h"

namespace {

// Drives a small car, built from JSON scenes, through simulated time and compares its pose and
// speed with ranges in metres and km/h. The fixture puts a car on a ground, lets it settle on its
// springs, and then each driving test sets fields of the shared DrivingInput and steps the world
// so that the car acts on them. That input outlives a single test, so it is reset before and after
// each one. Measurements are taken between steps, and most limits are bands wide enough to allow
// changes in tuning.
const char* kBoxGround =
    R"({"name": "Ground", "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [2000, 1, 2000]}]})";
// Both grounds have their surface at height 0: the box is 1 high and centred at -0.5. Heights in
// the tests can therefore be read as heights above the ground.
const char* kMeshGround =
    R"({"name": "Ground", "components": [{"type": "MeshCollider", "plane": [2000, 2000]}]})";

// The extra fields are pasted straight after the wheelObjects array, so they must begin with a
// comma, as in `, "topSpeed": 60`. The wheels are turned 90 degrees about z, which lays their
// local up axis along the car's x axis.
std::string carScene(const char* ground, const std::string& vehicleFields = "") {
  return std::string(R"({"objects": [)") + ground + R"(,
    {"name": "Taxi", "tag": "Taxi", "position": [0, 0.05, 0],
     "components": [{"type": "RigidBody", "mass": 1200},
                    {"type": "VehicleController", "wheelObjects": ["./FL", "./FR", "./RL", "./RR"])" +
         vehicleFields + R"(}],
     "children": [
       {"name": "Shell", "tag": "Taxi", "components": [{"type": "BoxCollider", "center": [0, 0.85, 0], "size": [1.7, 1.0, 4.2]}]},
       {"name": "FL", "position": [-0.78, 0.33, 1.3], "rotation": [0, 0, 90]},
       {"name": "FR", "position": [0.78, 0.33, 1.3], "rotation": [0, 0, 90]},
       {"name": "RL", "position": [-0.78, 0.33, -1.3], "rotation": [0, 0, 90]},
       {"name": "RR", "position": [0.78, 0.33, -1.3], "rotation": [0, 0, 90]}]}]})";
}

class VehicleTest : public ::testing::Test {
 protected:
  void SetUp() override { in().reset(); }
  void TearDown() override { in().reset(); }
  static eng::DrivingInput& in() { return eng::DrivingInput::shared(); }

  void load(const std::string& scene) {
    w_.load(scene);
    w_.seconds(1.5);  // settle on the springs
  }
  eng::VehicleController& car() { return w_.get<eng::VehicleController>("/Taxi"); }
  eng::Transform& pose() { return w_.object("/Taxi").transform(); }
  // Signed, unlike speedKmh(): the velocity is projected on the car's heading, so rolling
  // backwards reads negative. 10 m/s ahead gives 36, and 10 m/s backwards gives -36.
  float forwardKmh() { return glm::dot(w_.get<eng::RigidBody>("/Taxi").velocity(), pose().forward()) * 3.6f; }
  // Returns false if the speed is not reached before the limit of 30 runs out. The throttle is
  // released either way, while steering and brakes stay as the caller set them.
  bool driveTo(float kmh, float throttle = 1.0f) {
    in().throttle = throttle;
    bool ok = w_.stepUntil([&] { return car().speedKmh() >= kmh; }, 30);
    in().throttle = 0;
    return ok;
  }

  test::TestWorld w_;
};

class VehicleOnGround : public VehicleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VehicleOnGround, StandsStillWithoutJitter) {
  load(carScene(GetParam()));
  glm::vec3 at = pose().position();
  float most = 0.0f;
  for (int i = 0; i < 300; ++i) {
    w_.frames(1);
    // The peak over every frame is kept, because a twitch that dies down again would not show in
    // the final pose.
    most = std::max(most, car().speedKmh());
  }
  EXPECT_LT(glm::length(pose().position() - at), 1e-3f);
  EXPECT_LT(most, 0.05f);
  EXPECT_GT(pose().up().y, 0.9999f);
  // Resting on its springs, the shell clear of the ground.
  EXPECT_NEAR(at.y, -0.1f, 0.03f);
}

TEST_P(VehicleOnGround, ReachesItsTopSpeedAndReportsTheBodysSpeed) {
  load(carScene(GetParam()));
  in().throttle = 1;
  // At 15 km/h per second, 4 s would give 60, so the limit of 50 leaves some slack.
  w_.seconds(4);
  // About 15 km/h per second from a standstill.
  EXPECT_GT(car().speedKmh(), 50.0f);
  w_.seconds(20);
  EXPECT_NEAR(car().speedKmh(), 120.0f, 1.0f);
  EXPECT_FLOAT_EQ(car().speedKmh(), glm::length(w_.get<eng::RigidBody>("/Taxi").velocity()) * 3.6f);
  EXPECT_NEAR(pose().position().x, 0.0f, 0.5f);  // straight ahead
  EXPECT_GT(pose().position().z, 500.0f);
}

// Names go by position in the list. A third ground would also be called "Mesh", and gtest requires
// the names within a suite to be unique.
INSTANTIATE_TEST_SUITE_P(Grounds, VehicleOnGround, ::testing::Values(kBoxGround, kMeshGround),
                         [](const auto& info) { return info.index == 0 ? "Box" : "Mesh"; });

TEST_F(VehicleTest, TopSpeedIsContent) {
  load(carScene(kMeshGround, R"(, "topSpeed": 60)"));
  in().throttle = 1;
  w_.seconds(12);
  EXPECT_NEAR(car().speedKmh(), 60.0f, 1.0f);
  car().topSpeed = 30;  // tuning read every step
  // The throttle is still fully open, so the car has to slow from 60 to 30 against it.
  w_.seconds(10);
  EXPECT_NEAR(car().speedKmh(), 30.0f, 1.0f);
}

TEST_F(VehicleTest, ReverseBrakesFromFiftyWithinFifteenMetresThenDrivesBackwards) {
  load(carScene(kMeshGround));
  ASSERT_TRUE(driveTo(50));
  glm::vec3 from = pose().position();
  in().reverse = 1;
  // From 50 km/h (13.9 m/s), stopping in 15 m takes about 6.4 m/s² and in 8 m about 12 m/s². The
  // two distances below therefore bound the braking from both sides.
  ASSERT_TRUE(w_.stepUntil([&] { return forwardKmh() < 1.0f; }, 10));
  EXPECT_LT(glm::length(pose().position() - from), 15.0f);
  EXPECT_GT(glm::length(pose().position() - from), 8.0f);
  w_.seconds(6);
  EXPECT_NEAR(forwardKmh(), -25.0f, 1.0f);  // reversing at its reverse top speed
  // Throttle while rolling backwards brakes first, then drives forward.
  in().reverse = 0;
  in().throttle = 1;
  // Starting from about -25 km/h, one second must take off at least 15 and two more must bring the
  // car past standstill.
  w_.seconds(1);
  EXPECT_GT(forwardKmh(), -10.0f);
  w_.seconds(2);
  EXPECT_GT(forwardKmh(), 5.0f);
}

TEST_F(VehicleTest, TheHandBrakeStopsTheCarMuchSoonerThanCoasting) {
  load(carScene(kMeshGround));
  ASSERT_TRUE(driveTo(50));
  glm::vec3 from = pose().position();
  in().handBrake = true;
  ASSERT_TRUE(w_.stepUntil([&] { return car().speedKmh() < 1.0f; }, 10));
  EXPECT_LT(glm::length(pose().position() - from), 30.0f);
  EXPECT_GT(pose().up().y, 0.999f);
  // Coasting from the same speed runs on far longer.
  in().reset();
  ASSERT_TRUE(driveTo(50));
  from = pose().position();
  // Without any loss of speed, 4 s at 13.9 m/s would cover about 56 m, so 45 m allows only mild
  // slowing.
  w_.seconds(4);
  EXPECT_GT(glm::length(pose().position() - from), 45.0f);
}

class VehicleTurn : public VehicleTest, public ::testing::WithParamInterface<float> {};

// Runs once for each side. Multiplying the measured turn by the steering sign lets one positive
// limit serve both directions.
TEST_P(VehicleTurn, FullSteeringAtFiftyTurnsThatWayAndStaysUpright) {
  load(carScene(kMeshGround));
  ASSERT_TRUE(driveTo(50));
  in().throttle = 0.3f;
  in().steering = GetParam();
  glm::vec3 before = pose().forward();
  float lowestUp = 1.0f;
  for (int i = 0; i < 60; ++i) {
    w_.frames(1);
    // up().y is the cosine of the tilt, and its lowest value also catches a lean the car recovers
    // from. The final limit of 0.95 is about 18 degrees.
    lowestUp = std::min(lowestUp, pose().up().y);
  }
  glm::vec3 after = pose().forward();
  // Positive steering turns right: the heading swings from +z towards +x.
  float turn = glm::cross(before, after).y;
  // For unit headings the cross product gives the sine of the turn, so 0.3 means at least about 17
  // degrees.
  EXPECT_GT(turn * GetParam(), 0.3f);
  // The steering angle at speed is well below the standstill maximum.
  EXPECT_LT(std::abs(car().steerAngle()), 30.0f);
  EXPECT_GT(std::abs(car().steerAngle()), 10.0f);
  for (int i = 0; i < 240; ++i) {
    w_.frames(1);
    lowestUp = std::min(lowestUp, pose().up().y);
  }
  EXPECT_GT(lowestUp, 0.95f);
  EXPECT_GT(car().speedKmh(), 15.0f);
}

INSTANTIATE_TEST_SUITE_P(Sides, VehicleTurn, ::testing::Values(1.0f, -1.0f),
                         [](const auto& info) { return info.param > 0 ? "Right" : "Left"; });

TEST_F(VehicleTest, OnAWetRoadTheSameSteeringTurnsLessAndTheCarSlidesWider) {
  // Full lock at 50 km/h asks more of the tyres than a wet road gives: the car runs wide of its dry
  // line. Grip set after the car was built reaches its wheels at the next step.
  auto turn = [&](float grip) {
    // The previous call leaves throttle and full steering set, and these would move the new car
    // while it settles.
    in().reset();
    load(carScene(kMeshGround));
    w_->system<eng::PhysicsWorld>().setRoadGrip(grip);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // lambda returns a pair.
    EXPECT_TRUE(driveTo(50));
    glm::vec3 before = pose().forward();
    glm::vec3 from = pose().position();
    in().throttle = 0.3f;
    in().steering = 1.0f;
    w_.seconds(1.5);
    glm::vec3 after = pose().forward();
    // atan2 of sine and cosine keeps growing past 90 degrees, where the sine alone would fall
    // again and make a sharper turn look smaller.
    float heading = std::atan2(glm::cross(before, after).y, glm::dot(before, after));
    // How far out along the old heading's side the car went for that much turn.
    glm::vec3 moved = pose().position() - from;
    // The second number is the distance covered along the old heading. A car that turns less
    // carries on further that way.
    return std::pair{heading, glm::dot(moved, before)};
  };
  auto [dryTurn, dryReach] = turn(1.0f);
  auto [wetTurn, wetReach] = turn(0.8f);
  EXPECT_GT(dryTurn, 0.5f);
  EXPECT_LT(wetTurn, dryTurn * 0.95f) << "dry " << dryTurn << ", wet " << wetTurn;
  EXPECT_GT(wetTurn, dryTurn * 0.5f) << "a little less grip, not ice";
  EXPECT_GT(wetReach, dryReach);
  w_->system<eng::PhysicsWorld>().setRoadGrip(1.0f);
}

TEST_F(VehicleTest, WithoutPlayerControlInputsAreIgnoredAndTheBrakesHeld) {
  load(carScene(kMeshGround));
  ASSERT_TRUE(driveTo(40));
  car().setPlayerControl(false);
  EXPECT_FALSE(car().playerControl());
  in().throttle = 1;
  in().steering = 1;
  // The throttle is wide open throughout, so the car can only stop if the input is ignored and the
  // brakes act.
  ASSERT_TRUE(w_.stepUntil([&] { return car().speedKmh() < 0.1f; }, 3));
  glm::vec3 at = pose().position();
  w_.seconds(3);
  EXPECT_LT(glm::length(pose().position() - at), 0.01f);
  EXPECT_EQ(car().steerAngle(), 0.0f);
  // Throttle and steering are still set from before, so the car must respond to them without any
  // new input.
  car().setPlayerControl(true);
  w_.seconds(1);
  EXPECT_GT(car().speedKmh(), 5.0f);
  EXPECT_GT(car().steerAngle(), 20.0f);
}

TEST_F(VehicleTest, AFrozenCarStandsReadsZeroAndDrivesOnFromRestWhenReleased) {
  load(carScene(kMeshGround));
  ASSERT_TRUE(driveTo(30));
  auto& body = w_.get<eng::RigidBody>("/Taxi");
  body.setKinematic(true);
  // No step has run since the freeze, so the zero has to show at once and not only after the next
  // update.
  EXPECT_EQ(car().speedKmh(), 0.0f);
  glm::vec3 at = pose().position();
  in().throttle = 1;
  w_.seconds(2);
  EXPECT_EQ(pose().position(), at);
  EXPECT_EQ(car().speedKmh(), 0.0f);
  body.setKinematic(false);
  w_.frames(1);
  // One frame after release the car must be near rest: the 30 km/h it had before the freeze may
  // not come back.
  EXPECT_LT(car().speedKmh(), 1.0f);
  w_.seconds(2);
  EXPECT_GT(car().speedKmh(), 20.0f);
  EXPECT_GT(pose().up().y, 0.999f);
}

TEST_F(VehicleTest, WheelObjectsFollowTheirWheelsSteerAndRoll) {
  load(carScene(kMeshGround));
  auto& fl = w_.object("/Taxi/FL").transform();
  // On the springs, the wheel sits on the ground: its centre one radius up.
  EXPECT_NEAR(fl.position().y, 0.33f, 0.01f);
  EXPECT_NEAR(fl.position().x, -0.78f, 0.01f);
  // Its authored rotation (axis along x) is kept.
  EXPECT_NEAR(std::abs(fl.up().x), 1.0f, 1e-3f);
  in().steering = 1;
  w_.seconds(0.5);
  glm::vec3 axle = fl.up();           // the cylinder's axis is the wheel's axle
  // The z part of the axle is the sine of its turn, so 0.4 is about 24 degrees.
  EXPECT_GT(std::abs(axle.z), 0.4f);  // turned with the steering
  glm::quat standing = w_.object("/Taxi/RL").transform().rotation();
  in().reset();
  ASSERT_TRUE(driveTo(10));
  // q and -q are the same rotation, hence the absolute value: 1 would mean that the wheel has not
  // turned at all.
  EXPECT_LT(std::abs(glm::dot(standing, w_.object("/Taxi/RL").transform().rotation())), 0.9999f);  // rolled
}

TEST_F(VehicleTest, ResetReleasesEveryInput) {
  // Every field gets a value other than its released one, so a field that reset() missed would
  // show.
  in().throttle = 0.7f;
  in().reverse = 0.2f;
  in().steering = -1.0f;
  in().handBrake = true;
  in().reset();
  EXPECT_EQ(in().throttle, 0.0f);
  EXPECT_EQ(in().reverse, 0.0f);
  EXPECT_EQ(in().steering, 0.0f);
  EXPECT_FALSE(in().handBrake);
}

TEST_F(VehicleTest, AVehicleWithoutARigidBodyIsReportedOnce) {
  w_.load(
      R"({"objects": [{"name": "Cart", "components": [{"type": "VehicleController"}, {"type": "BoxCollider"}]}]})");
  // Three frames give the warning the chance to repeat, and the count of 1 shows that it does not.
  w_.frames(3);
  EXPECT_EQ(w_.countLogged("VehicleController on /Cart: needs an enabled RigidBody on the same object"), 1);
  EXPECT_EQ(w_.get<eng::VehicleController>("/Cart").speedKmh(), 0.0f);
}

}  // namespace
