// The autopilot's driver on small scenes: following a planned route in its lane, parking straight into a
// spot (and trying again when the spot does not take the car), stopping for what stands in its way,
// turning round, and getting free when stuck.
#include "autopilot/AutopilotDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AutopilotFixture.h"
#include "engine/core/World.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "support/TestWorld.h"

namespace {

using aptest::vec;
using autopilot::AutopilotDriver;
using route::RouteGoal;

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    aptest::registerTestTypes();
    eng::DrivingInput::shared().reset();
  }
  void TearDown() override { eng::DrivingInput::shared().reset(); }

  void load(const std::string& scene) {
    w_.load(scene);
    w_.seconds(1.0);  // settle on the springs
    driver_.planner().readScene(w_.world());
    driver_.attach(w_.object("/Taxi"));
  }
  glm::vec3 pos() { return w_.object("/Taxi").transform().position(); }
  glm::vec3 fwd() { return w_.object("/Taxi").transform().forward(); }
  float kmh() { return w_.get<eng::VehicleController>("/Taxi").speedKmh(); }
  template <class F>
  bool run(F&& done, double seconds) {
    return aptest::drive(w_, driver_, done, seconds);
  }

  test::TestWorld w_;
  AutopilotDriver driver_;
};

// The parking goal of a spot as the fixture builds it (a 3.2 x 4.6 volume) facing north.
RouteGoal bay(glm::vec3 at) {
  RouteGoal g{at, {0, 0, 1}, true};
  g.halfWidth = 1.6f;
  g.halfLength = 2.3f;
  return g;
}

// A grid of streets 120 m apart: the northbound lane of the middle street is x = 2.
std::string town(const std::vector<std::string>& extra, glm::vec3 taxiAt = {2, 0.05f, -100}, float yaw = 0,
                 const aptest::TaxiShape& shape = {}, const std::string& judge = "") {
  std::vector<std::string> objects{aptest::ground(), aptest::taxi(taxiAt, yaw, shape, judge)};
  objects.insert(objects.end(), extra.begin(), extra.end());
  return aptest::scene(aptest::gridRoads(3, 120), objects);
}

TEST_F(Driver, FollowsTheRoadsRoundACornerInItsLaneAndStopsAtTheGoal) {
  load(town({}));
  // North up the middle street, right at the crossing, stop on the eastbound lane of the middle cross
  // street (z = -2).
  driver_.setGoal({{80, 0, -2}, {1, 0, 0}, false});
  float worst = 0.0f, fastest = 0.0f;
  bool arrived = run(
      [&] {
        glm::vec3 p = pos();
        // Away from the crossing the taxi keeps within its lane: x = 2 going north, z = -2 going east.
        if (p.z < -15) worst = std::max(worst, std::abs(p.x - 2));
        if (p.x > 15) worst = std::max(worst, std::abs(p.z + 2));
        fastest = std::max(fastest, kmh());
        return driver_.state() == AutopilotDriver::State::Arrived;
      },
      60);
  ASSERT_TRUE(arrived) << "at " << vec(pos()) << ", " << autopilot::toString(driver_.state());
  EXPECT_EQ(driver_.plan().source, route::RoutePlan::Source::Roads);
  EXPECT_LT(glm::length(pos() - glm::vec3(80, pos().y, -2)), 0.8f);
  EXPECT_LT(worst, 0.8f);
  EXPECT_GT(fastest, 35.0f);  // it does not crawl on open road
  EXPECT_GT(glm::dot(fwd(), glm::vec3(1, 0, 0)), 0.98f);
  // Standing at the goal, it holds the car still.
  glm::vec3 at = pos();
  run([] { return false; }, 2);
  EXPECT_LT(glm::length(pos() - at), 0.05f);
}

struct ParkCase {
  const char* name;
  glm::vec3 taxiAt;
  float taxiYaw;
  aptest::TaxiShape shape;
};

class DriverParks : public Driver, public ::testing::WithParamInterface<ParkCase> {};

TEST_P(DriverParks, StraightIntoABaySoTheThirdContactComesWithTheRightHeading) {
  const ParkCase& c = GetParam();
  // A bay beside the northbound lane, 2.5 m right of the lane's centre.
  load(town({aptest::spot("Bay", {4.5f, 0, 40}, 0)}, c.taxiAt, c.taxiYaw, c.shape, "/Bay/direction"));
  driver_.setGoal(bay({4.5f, 0, 40}));
  auto& judge = w_.get<aptest::SpotJudge>("/Taxi");
  bool frozen = false;
  ASSERT_TRUE(run(
      [&] {
        frozen = frozen || driver_.state() == AutopilotDriver::State::Frozen;
        return judge.taken > 0;
      },
      90))
      << "at " << vec(pos()) << ", contacts " << judge.contacts;
  EXPECT_GT(judge.alignmentWhenTaken, 0.9f);
  EXPECT_EQ(driver_.parkAttempts(), 0);
  // Held while frozen, then free again: the driver writes nothing meanwhile.
  run([&] { return driver_.state() == AutopilotDriver::State::Frozen; }, 1);
  EXPECT_EQ(eng::DrivingInput::shared().throttle, 0.0f);
  ASSERT_TRUE(run([&] { return judge.released; }, 5));
}

INSTANTIATE_TEST_SUITE_P(Taxis, DriverParks,
                         ::testing::Values(ParkCase{"SmallCabFromTheLane", {2, 0.05f, -100}, 0, {}},
                                           ParkCase{"LongSedanFromTheLane",
                                                    {2, 0.05f, -100},
                                                    0,
                                                    {1.9f, 5.0f, 3.0f,
                                                     R"(, "maxSteerAngle": 30, "engineForce": 6500)"}},
                                           ParkCase{"SmallCabRoundTheCorner", {-100, 0.05f, -2}, 90, {}}),
                         [](const auto& info) { return info.param.name; });

class DriverSqueezes : public Driver, public ::testing::WithParamInterface<ParkCase> {};

TEST_P(DriverSqueezes, IntoATightBayBetweenParkedCarsWithoutTouchingThemOrTheKerb) {
  const ParkCase& c = GetParam();
  // A 5 m bay 3 m right of the lane with 13.5 m between the cars parked before and after it, and the
  // kerb 1.25 m beyond the bay's line.
  const glm::vec3 car{1.8f, 1.4f, 4.4f};
  load(
      town({aptest::spot("Bay", {5, 0, 40}, 0, {2.2f, 3, 5}),
            aptest::block("Before", {5, 0, 40 - 8.95f}, car), aptest::block("After", {5, 0, 40 + 8.95f}, car),
            aptest::block("Kerb", {8.25f, 0, 0}, {4, 0.15f, 400})},
           c.taxiAt, c.taxiYaw, c.shape, "/Bay/direction"));
  RouteGoal g{{5, 0, 40}, {0, 0, 1}, true};
  g.halfWidth = 1.1f;
  g.halfLength = 2.5f;
  driver_.setGoal(g);
  auto& judge = w_.get<aptest::SpotJudge>("/Taxi");
  // The taxi's corners against the parked cars and the kerb.
  float nearest = 1e9f, highest = 0.0f;
  auto& t = w_.object("/Taxi").transform();
  ASSERT_TRUE(run(
      [&] {
        for (float x : {-c.shape.width / 2, c.shape.width / 2})
          for (float z : {-c.shape.length / 2, c.shape.length / 2}) {
            glm::vec3 p = t.transformPoint({x, 0.5f, z});
            for (float cz : {40 - 8.95f, 40 + 8.95f}) {
              float dx = std::max(0.0f, std::abs(p.x - 5) - 0.9f),
                    dz = std::max(0.0f, std::abs(p.z - cz) - 2.2f);
              nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
            }
            nearest = std::min(nearest, std::max(0.0f, 6.25f - p.x));
          }
        highest = std::max(highest, t.position().y);
        return judge.taken > 0;
      },
      90))
      << "at " << vec(pos()) << ", contacts " << judge.contacts;
  EXPECT_GT(judge.alignmentWhenTaken, 0.8f);
  EXPECT_GT(nearest, 0.3f);
  EXPECT_LT(highest, 0.05f);  // never up on the kerb
}

INSTANTIATE_TEST_SUITE_P(
    Taxis, DriverSqueezes,
    ::testing::Values(ParkCase{"SmallCab", {2, 0.05f, -100}, 0, {}},
                      ParkCase{
                          "LongSedan", {2, 0.05f, -100}, 0, {1.9f, 5.0f, 3.0f, R"(, "maxSteerAngle": 30)"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Driver, BacksOutAndTriesAgainWhenTheSpotDoesNotTakeTheCar) {
  load(aptest::scene(aptest::gridRoads(3, 120), {aptest::ground(), aptest::spot("Bay", {4.5f, 0, 40}, 0),
                                                 aptest::taxi({2, 0.05f, -60}, 0, {}, "/Bay/direction")}));
  w_.get<aptest::SpotJudge>("/Taxi").refuseFirst = true;
  driver_.setGoal(bay({4.5f, 0, 40}));
  auto& judge = w_.get<aptest::SpotJudge>("/Taxi");
  ASSERT_TRUE(run([&] { return judge.taken > 0; }, 90)) << "at " << vec(pos());
  EXPECT_EQ(judge.refused, 1);
  EXPECT_EQ(driver_.parkAttempts(), 1);
  EXPECT_GT(judge.alignmentWhenTaken, 0.9f);
}

}  // namespace

namespace {

struct ObstacleCase {
  const char* name;
  std::string object;  // standing on the northbound lane at z = 0, named "Thing"
  float halfLength;    // of its outline along the road
};

class DriverStops : public Driver, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(DriverStops, ShortOfWhatStandsInItsLaneAndGoesOnWhenItIsGone) {
  const ObstacleCase& c = GetParam();
  load(town({c.object}, {2, 0.05f, -80}));
  driver_.setGoal({{2, 0, 60}, {0, 0, 1}, false});
  // It stops and waits.
  ASSERT_TRUE(run([&] { return kmh() < 0.1f && driver_.obstacle().distance < 5.0f && w_->time() > 5; }, 30))
      << "at " << vec(pos());
  run([] { return false; }, 3);
  float gap = -c.halfLength - (pos().z + 2.1f);
  EXPECT_GT(gap, 1.0f);
  EXPECT_LT(gap, 6.0f);
  EXPECT_NE(driver_.obstacle().kind, AutopilotDriver::Obstacle::Kind::None);
  EXPECT_EQ(w_.countLogged("Front"), 0);  // a pedestrian's volume hears what enters it
  w_.object("/Thing").setActive(false);
  ASSERT_TRUE(run([&] { return driver_.state() == AutopilotDriver::State::Arrived; }, 30)) << vec(pos());
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, DriverStops,
    ::testing::Values(
        ObstacleCase{"Car", R"({"name": "Thing", "tag": "car", "position": [2, 0, 0], "components": [
            {"type": "RigidBody", "isKinematic": true},
            {"type": "BoxCollider", "size": [1.8, 1.4, 4.4], "center": [0, 0.8, 0]}]})",
                     2.2f},
        ObstacleCase{"Pole", R"({"name": "Thing", "position": [2.6, 0, 0], "components": [
            {"type": "RigidBody", "isKinematic": true}, {"type": "Poles"},
            {"type": "BoxCollider", "size": [0.25, 4, 0.25], "center": [0, 2, 0]}]})",
                     0.125f},
        ObstacleCase{"Pedestrian",
                     R"({"name": "Thing", "tag": "Padetrain", "position": [1.2, 0, 0], "components": [
            {"type": "RigidBody", "isKinematic": true},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1], "center": [0, 1, 0]},
            {"type": "CivlianController"}]})",
                     0.5f}),
    [](const auto& info) { return info.param.name; });

TEST_F(Driver, WaitsForAPedestrianCrossingAndNeverTouchesIt) {
  load(town({R"({"name": "Crossing", "components": [{"type": "PathContainer"}], "children": [
                 {"name": "A", "position": [-6, 0, 0]}, {"name": "B", "position": [6, 0, 0]}]})",
             R"({"name": "Walker", "tag": "Padetrain", "position": [-6, 0, 0], "components": [
                 {"type": "RigidBody", "isKinematic": true},
                 {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
                 {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 2], "center": [0, 1, 0]},
                 {"type": "PathMover", "path": "/Crossing", "speed": 1.2, "moveOnStart": true},
                 {"type": "CivlianController"}]})"},
            {2, 0.05f, -50}));
  driver_.setGoal({{2, 0, 60}, {0, 0, 1}, false});
  ASSERT_TRUE(run([&] { return driver_.state() == AutopilotDriver::State::Arrived; }, 60)) << vec(pos());
  for (const char* part : {"Front", "Middle", "Rear"}) EXPECT_EQ(w_.countLogged(part), 0) << part;
}

// A zebra crossing over the middle street at z = 0 (its stripes, as the road markings draw them) and
// someone walking over it to and fro, kerb to kerb, all the time.
std::vector<std::string> zebraWithWalker() {
  std::vector<std::string> objects;
  for (int k = 0; k < 11; ++k)
    objects.push_back(R"({"name": "Zebra)" + std::to_string(k) + R"(", "position": [)" +
                      std::to_string(k - 5) + R"(, 0.01, 0], "scale": [0.5, 1, 3]})");
  objects.push_back(R"({"name": "Crossing", "components": [{"type": "PathContainer"}], "children": [
                 {"name": "A", "position": [-7.5, 0, 0]}, {"name": "B", "position": [7.5, 0, 0]}]})");
  objects.push_back(R"({"name": "Walker", "tag": "Padetrain", "position": [-7.5, 0, 0], "components": [
                 {"type": "RigidBody", "isKinematic": true},
                 {"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "center": [0, 0.95, 0]},
                 {"type": "BoxCollider", "isTrigger": true, "size": [1.2, 1.8, 1.2], "center": [0, 1.1, 0]},
                 {"type": "PathMover", "path": "/Crossing", "speed": 1.1, "loopType": "pingPong",
                  "moveOnStart": true},
                 {"type": "CivlianController"}]})");
  return objects;
}

class DriverAtZebra : public Driver, public ::testing::WithParamInterface<float> {};

// Wherever the walker is when the car comes (the start distance sets that), the car either goes over
// while the way is clear or waits short of the stripes, and it never stands on them.
TEST_P(DriverAtZebra, WaitsShortOfTheStripesForSomeoneCrossingAndNeverStopsOnThem) {
  load(town(zebraWithWalker(), {2, 0.05f, -GetParam()}));
  driver_.setGoal({{2, 0, 60}, {0, 0, 1}, false});
  float slowestOnStripes = 1e9f;
  ASSERT_TRUE(run(
      [&] {
        // Any part of the car (about 2.1 m either side of its middle) over the stripes at z -1.5..1.5.
        if (std::abs(pos().z) < 1.5f + 2.1f) slowestOnStripes = std::min(slowestOnStripes, kmh());
        return driver_.state() == AutopilotDriver::State::Arrived;
      },
      90))
      << vec(pos());
  for (const char* part : {"Front", "Middle", "Rear"}) EXPECT_EQ(w_.countLogged(part), 0) << part;
  EXPECT_GT(slowestOnStripes, 4.0f);
}

INSTANTIATE_TEST_SUITE_P(StartDistances, DriverAtZebra, ::testing::Values(20.0f, 35.0f, 50.0f, 65.0f, 80.0f),
                         [](const auto& info) {
                           return "From" + std::to_string(static_cast<int>(info.param));
                         });

// A car standing just past the zebra would stop the taxi with its tail on the stripes: it waits short of
// them until the car is gone.
TEST_F(Driver, WaitsShortOfAZebraWhenACarStandsJustPastIt) {
  std::vector<std::string> objects = zebraWithWalker();
  objects.push_back(R"({"name": "Thing", "tag": "car", "position": [2, 0, 8], "components": [
            {"type": "RigidBody", "isKinematic": true},
            {"type": "BoxCollider", "size": [1.8, 1.4, 4.4], "center": [0, 0.8, 0]}]})");
  load(town(objects, {2, 0.05f, -40}));
  driver_.setGoal({{2, 0, 60}, {0, 0, 1}, false});
  float farthestNose = -1e9f;
  run(
      [&] {
        farthestNose = std::max(farthestNose, pos().z + 2.1f);
        return false;
      },
      25);
  EXPECT_LT(farthestNose, -1.5f);
  EXPECT_GT(farthestNose, -6.0f);
  w_.object("/Thing").setActive(false);
  ASSERT_TRUE(run([&] { return driver_.state() == AutopilotDriver::State::Arrived; }, 60)) << vec(pos());
  for (const char* part : {"Front", "Middle", "Rear"}) EXPECT_EQ(w_.countLogged(part), 0) << part;
}

TEST_F(Driver, KeepsGoingWhenACarComesTheOtherWayInItsOwnLane) {
  load(town(
      {R"({"name": "Oncoming", "tag": "car", "position": [-2, 0, 150], "rotation": [0, 180, 0], "components": [
                 {"type": "RigidBody", "isKinematic": true},
                 {"type": "BoxCollider", "size": [1.8, 1.4, 4.4], "center": [0, 0.8, 0]}]})"},
      {2, 0.05f, -100}));
  driver_.setGoal({{2, 0, 150}, {0, 0, 1}, false});
  auto& oncoming = w_.object("/Oncoming").transform();
  float slowest = 1e9f;
  ASSERT_TRUE(run(
      [&] {
        oncoming.setPosition(oncoming.position() + glm::vec3(0, 0, -12.0f / 60.0f));
        // While the two cars pass each other.
        if (std::abs(oncoming.position().z - pos().z) < 30) slowest = std::min(slowest, kmh());
        return driver_.state() == AutopilotDriver::State::Arrived;
      },
      60));
  EXPECT_GT(slowest, 30.0f);
}

// A lane car coming up behind at its steady pace, the way one rounds a corner onto the taxi's street
// just after the taxi set off: the taxi pulls away from it instead of braking for where the car is
// about to be, which would let it run into the tail and shove the taxi along.
TEST_F(Driver, PullsAwayFromACarCatchingUpBehindInsteadOfBrakingForIt) {
  load(town({R"({"name": "Follower", "tag": "car", "position": [2, 0, -108.5], "components": [
                 {"type": "RigidBody", "isKinematic": true},
                 {"type": "BoxCollider", "size": [1.8, 1.4, 4.0], "center": [0, 0.8, 0]}]})"},
            {2, 0.05f, -100}));
  driver_.setGoal({{2, 0, -20}, {0, 0, 1}, false});
  auto& follower = w_.object("/Follower").transform();
  float closest = 1e9f;
  bool brakedForIt = false;
  ASSERT_TRUE(run(
      [&] {
        follower.setPosition(follower.position() + glm::vec3(0, 0, 5.0f / 60.0f));
        // The follower's nose to the taxi's tail.
        closest = std::min(closest, (pos().z - 2.1f) - (follower.position().z + 2.0f));
        if (driver_.obstacle().name.rfind("/Follower", 0) == 0) brakedForIt = true;
        return driver_.state() == AutopilotDriver::State::Arrived;
      },
      40))
      << vec(pos());
  EXPECT_FALSE(brakedForIt);
  EXPECT_GT(closest, 0.5f);
}

TEST_F(Driver, TurnsRoundWhenTheGoalLiesBehind) {
  // Open ground, no roads: the way is a straight line, behind the taxi.
  load(aptest::scene("", {aptest::ground(), aptest::taxi({0, 0.05f, 0}, 0)}));
  driver_.setGoal({{0, 0, -40}, {0, 0, -1}, false});
  ASSERT_TRUE(run([&] { return driver_.state() == AutopilotDriver::State::Arrived; }, 60)) << vec(pos());
  EXPECT_EQ(driver_.plan().source, route::RoutePlan::Source::StraightLine);
  EXPECT_LT(glm::length(pos() - glm::vec3(0, pos().y, -40)), 1.0f);
  EXPECT_GT(glm::dot(fwd(), glm::vec3(0, 0, -1)), 0.9f);
}

TEST_F(Driver, BacksUpAndRetriesAgainstAWallThenSaysItIsStuck) {
  load(town({R"({"name": "Wall", "position": [0, 0, -70], "components": [
                 {"type": "BoxCollider", "size": [30, 3, 1], "center": [0, 1.5, 0]}]})"},
            {2, 0.05f, -90}));
  driver_.setGoal({{2, 0, 60}, {0, 0, 1}, false});
  ASSERT_TRUE(run([&] { return driver_.state() == AutopilotDriver::State::Stuck; }, 90)) << vec(pos());
  EXPECT_GE(driver_.recoveries(), 4);
  EXPECT_NE(driver_.trouble().find("pushing"), std::string::npos) << driver_.trouble();
  EXPECT_LT(pos().z, -71.0f);
  EXPECT_GT(w_.object("/Taxi").transform().up().y, 0.95f);
  // Put on the other side by a helper (as the reset button would), it plans again and arrives.
  w_.object("/Taxi").transform().setPosition({2, 0.05f, -50});
  driver_.replan();
  ASSERT_TRUE(run([&] { return driver_.state() == AutopilotDriver::State::Arrived; }, 60)) << vec(pos());
}

// The land ends at a quay with no railing and nothing but deep water beyond: the taxi must turn round,
// or back off a wall, on the land it has.
struct QuayCase {
  const char* name;
  float landFrom, landTo;  // the land's extent along z (its top at y = 0), 40 m wide
  std::vector<std::string> extra;
  glm::vec3 taxiAt;
  RouteGoal goal;
  AutopilotDriver::State until;
};

class DriverAtAQuay : public Driver, public ::testing::WithParamInterface<QuayCase> {};

TEST_P(DriverAtAQuay, NeverDrivesOverTheEdge) {
  const QuayCase& c = GetParam();
  std::vector<std::string> objects{
      aptest::block("Land", {0, -2, (c.landFrom + c.landTo) / 2}, {40, 2, c.landTo - c.landFrom}),
      aptest::taxi(c.taxiAt, 0)};
  objects.insert(objects.end(), c.extra.begin(), c.extra.end());
  load(aptest::scene("", objects));
  driver_.setGoal(c.goal);
  // How far the car's body ever reached out over the water, at its corners.
  float beyond = -1e9f;
  bool done = run(
      [&] {
        const glm::vec3 right = glm::normalize(glm::cross(fwd(), glm::vec3(0, 1, 0)));
        for (float end : {2.1f, -2.1f})
          for (float side : {0.85f, -0.85f}) {
            glm::vec3 corner = pos() + fwd() * end + right * side;
            beyond = std::max({beyond, corner.z - c.landTo, c.landFrom - corner.z});
          }
        return driver_.state() == c.until || beyond > 2.0f;
      },
      90);
  EXPECT_LT(beyond, 0.0f) << "out over the water at " << vec(pos());
  EXPECT_TRUE(done) << vec(pos()) << ", " << autopilot::toString(driver_.state());
  EXPECT_GT(w_.object("/Taxi").transform().up().y, 0.95f);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DriverAtAQuay,
    ::testing::Values(
        // The goal lies behind, with the water 1.1 m beyond the nose: a turn in many short swings.
        QuayCase{"TurningRound",
                 -100,
                 4.1f,
                 {},
                 {0, 0.05f, 0},
                 {{0, 0, -40}, {0, 0, -1}, false},
                 AutopilotDriver::State::Arrived},
        // A wall ahead, the water 2.5 m behind: backing off the wall stops short of the edge each time.
        QuayCase{"BackingOffAWall",
                 -92.6f,
                 100,
                 {aptest::block("Wall", {0, 0, -85}, {30, 3, 1})},
                 {0, 0.05f, -90},
                 {{0, 0, 60}, {0, 0, 1}, false},
                 AutopilotDriver::State::Stuck}),
    [](const auto& info) { return info.param.name; });

TEST_F(Driver, PlansRoundABuildingOnTheNavigationMeshWhenTheSceneHasNoRoads) {
  load(aptest::scene(
      "",
      {aptest::ground(),
       // Roads round the east side of the block: out east, north, back west.
       R"({"name": "South", "components": [{"type": "NavigationSurface", "size": [28, 0.2, 8], "center": [10, -0.1, -10]}]})",
       R"({"name": "East", "components": [{"type": "NavigationSurface", "size": [8, 0.2, 68], "center": [20, -0.1, 20]}]})",
       R"({"name": "North", "components": [{"type": "NavigationSurface", "size": [28, 0.2, 8], "center": [10, -0.1, 50]}]})",
       R"({"name": "Block", "position": [0, 0, 20], "components": [
                              {"type": "BoxCollider", "size": [24, 10, 16], "center": [0, 5, 0]}]})",
       aptest::taxi({0, 0.05f, -10}, 0)}));
  driver_.setGoal({{0, 0, 50}, {0, 0, 1}, false});
  float closest = 1e9f;
  ASSERT_TRUE(run(
      [&] {
        glm::vec3 p = pos();
        float dx = std::max(0.0f, std::abs(p.x) - 12), dz = std::max(0.0f, std::abs(p.z - 20) - 8);
        closest = std::min(closest, std::sqrt(dx * dx + dz * dz));
        return driver_.state() == AutopilotDriver::State::Arrived;
      },
      90))
      << vec(pos());
  EXPECT_EQ(driver_.plan().source, route::RoutePlan::Source::NavigationMesh);
  EXPECT_GT(closest, 2.0f);
}

}  // namespace
