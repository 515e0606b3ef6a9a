// Navigation agents driving over the ring of roads: arriving, standing at speed 0, redirecting, keeping
// apart, joining and leaving the mesh, and time scale 0.
#include "engine/motion/NavAgent.h"

#include <gtest/gtest.h>

#include "engine/core/Describe.h"
#include "engine/motion/NavFixture.h"
#include "engine/motion/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "support/TestWorld.h"

using navtest::agentObject;
using navtest::flatDistance;
using navtest::onRing;
using navtest::roadRing;

namespace {

const glm::vec3 kSouthWest{-30, 0, -30}, kNorthEast{30, 0, 30}, kSouthEast{30, 0, -30},
    kNorthWest{-30, 0, 30};

glm::vec3 at(test::TestWorld& w, const char* path) {
  return w.object(path).transform().position();
}

TEST(NavAgent, DrivesAroundTheRingToItsDestinationAndStops) {
  test::TestWorld w;
  w.load(roadRing(agentObject("Car", kSouthWest)));
  auto& car = w.get<eng::NavAgent>("/Car");
  car.setDestination(kNorthEast);  // before it has joined the mesh: taken up when it starts
  bool stayedOnRoad = true;
  float lastRemaining = 1e9f;
  int remainingGrew = 0;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        stayedOnRoad = stayedOnRoad && onRing(at(w, "/Car"));
        if (car.isOnNavMesh() && !car.pathPending()) {
          float r = car.remainingDistance();
          if (r > lastRemaining + 0.05f) ++remainingGrew;
          lastRemaining = r;
        }
        return car.hasArrived();
      },
      60.0));
  EXPECT_TRUE(stayedOnRoad);
  EXPECT_EQ(remainingGrew, 0);
  EXPECT_LT(flatDistance(at(w, "/Car"), kNorthEast), 0.2f);
  EXPECT_LT(car.remainingDistance(), 0.2f);
  // It took the road: 100+ m at 5 m/s is at least 20 s.
  EXPECT_GT(w->time(), 20.0);

  glm::vec3 arrived = at(w, "/Car");
  w.seconds(2);
  EXPECT_LT(flatDistance(at(w, "/Car"), arrived), 0.3f);
  EXPECT_LT(glm::length(car.velocity()), 0.05f);
}

TEST(NavAgent, FacesTheWayItDrives) {
  test::TestWorld w;
  w.load(roadRing(agentObject("Car", {-10, 0, -30})));
  auto& car = w.get<eng::NavAgent>("/Car");
  car.setDestination({20, 0, -30});  // straight east along the south road
  w.seconds(3);
  glm::vec3 forward = w.object("/Car").transform().forward();
  EXPECT_GT(glm::dot(forward, glm::vec3(1, 0, 0)), 0.95f) << forward.x << " " << forward.z;
  EXPECT_GT(car.velocity().x, 4.0f);
}

TEST(NavAgent, AtMaximumSpeedZeroItStandsEvenWhenAnotherCarPushes) {
  struct Case {
    const char* when;
    double driveFirst;  // seconds at full speed before the speed drops to 0
  };
  for (Case c : {Case{"from the start", 0.0}, Case{"while driving", 3.0}}) {
    test::TestWorld w;
    w.load(roadRing(agentObject("Car", {-20, 0, -30}) + ", " + agentObject("Other", {15, 0, -30})));
    auto& car = w.get<eng::NavAgent>("/Car");
    car.setDestination({20, 0, -30});
    if (c.driveFirst == 0.0) car.setMaxSpeed(0);
    w.seconds(c.driveFirst);
    car.setMaxSpeed(0);
    w.frames(1);
    glm::vec3 stood = at(w, "/Car");
    EXPECT_EQ(glm::length(car.velocity()), 0.0f) << c.when;
    // Another car put down overlapping it, bound for the far side: it works its way out and round,
    // this one is not shoved aside.
    w.object("/Other").transform().setPosition(stood + glm::vec3(0.6f, 0, 0.3f));
    glm::vec3 beyond = stood - glm::vec3(8, 0, 0);
    w.get<eng::NavAgent>("/Other").setDestination(beyond);
    w.seconds(8);
    EXPECT_LT(flatDistance(at(w, "/Other"), beyond), 1.0f) << c.when;
    EXPECT_LT(flatDistance(at(w, "/Car"), stood), 1e-3f) << c.when;
    EXPECT_FALSE(car.hasArrived());

    car.setMaxSpeed(5);
    EXPECT_TRUE(w.stepUntil([&] { return car.hasArrived(); }, 20.0)) << c.when;
  }
}

TEST(NavAgent, NewDestinationMidwayRedirects) {
  test::TestWorld w;
  w.load(roadRing(agentObject("Car", kSouthWest)));
  auto& car = w.get<eng::NavAgent>("/Car");
  car.setDestination(kSouthEast);
  w.seconds(4);
  ASSERT_GT(at(w, "/Car").x, -25.0f);  // on its way east
  car.setDestination(kNorthWest);
  float easternmost = at(w, "/Car").x;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        easternmost = std::max(easternmost, at(w, "/Car").x);
        return car.hasArrived();
      },
      40.0));
  EXPECT_LT(flatDistance(at(w, "/Car"), kNorthWest), 0.2f);
  EXPECT_LT(easternmost, -5.0f);  // turned back instead of carrying on to the first destination
}

TEST(NavAgent, OncomingCarsPassWithoutOverlapping) {
  test::TestWorld w;
  w.load(roadRing(agentObject("A", {-24, 0, -30}) + ", " + agentObject("B", {24, 0, -30})));
  auto& a = w.get<eng::NavAgent>("/A");
  auto& b = w.get<eng::NavAgent>("/B");
  a.setDestination({24, 0, -30});
  b.setDestination({-24, 0, -30});
  float closest = 1e9f;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        closest = std::min(closest, flatDistance(at(w, "/A"), at(w, "/B")));
        return a.hasArrived() && b.hasArrived();
      },
      40.0));
  // Radii 1 + 1: a little squeeze is tolerable, driving through each other is not.
  EXPECT_GT(closest, 1.6f);
}

TEST(NavAgent, AtTimeScaleZeroNothingMoves) {
  test::TestWorld w;
  w.load(roadRing(agentObject("Car", kSouthWest)));
  w.get<eng::NavAgent>("/Car").setDestination(kSouthEast);
  w.seconds(1);
  glm::vec3 before = at(w, "/Car");
  w->setTimeScale(0);
  w.seconds(2);
  EXPECT_EQ(at(w, "/Car"), before);
  w->setTimeScale(1);
  w.seconds(1);
  EXPECT_GT(at(w, "/Car").x, before.x + 3.0f);
}

TEST(NavAgent, LeavesTheCrowdWhenDisabledOrDestroyedAndRejoinsWhenEnabled) {
  test::TestWorld w;
  w.load(roadRing(agentObject("Car", kSouthWest) + ", " + agentObject("Other", kNorthWest)));
  auto& nav = w->system<eng::NavigationSystem>();
  auto& car = w.get<eng::NavAgent>("/Car");
  car.setDestination(kSouthEast);
  w.seconds(2);
  EXPECT_EQ(nav.agentCount(), 2);

  car.setEnabled(false);
  EXPECT_FALSE(car.isOnNavMesh());
  EXPECT_EQ(nav.agentCount(), 1);
  glm::vec3 parked = at(w, "/Car");
  w.seconds(2);
  EXPECT_EQ(at(w, "/Car"), parked);

  car.setEnabled(true);
  EXPECT_TRUE(car.isOnNavMesh());
  EXPECT_TRUE(w.stepUntil([&] { return car.hasArrived(); }, 30.0));

  w.object("/Other").destroy();
  w.frames(1);
  EXPECT_EQ(nav.agentCount(), 1);
}

TEST(NavAgent, KeepsDrivingWhenTheMeshIsRebuilt) {
  test::TestWorld w;
  w.load(roadRing(agentObject("Car", kSouthWest) + ", " + agentObject("Waiting", {0, 0, 0}) +
                  R"(, {"name": "Spur", "active": false, "position": [30, -0.25, 60],
                        "components": [{"type": "NavigationSurface", "size": [8, 0.5, 52]}]})"));
  auto& car = w.get<eng::NavAgent>("/Car");
  car.setDestination(kNorthEast);
  w.seconds(5);
  glm::vec3 before = at(w, "/Car");
  w.object("/Spur").setActive(true);
  ASSERT_FALSE(w->system<eng::NavigationSystem>().rebuild().kept);
  EXPECT_TRUE(car.isOnNavMesh());
  EXPECT_LT(flatDistance(at(w, "/Car"), before), 0.01f);
  EXPECT_TRUE(w.stepUntil([&] { return car.hasArrived(); }, 40.0));
  EXPECT_FALSE(w.get<eng::NavAgent>("/Waiting").isOnNavMesh());
}

TEST(NavAgent, AgentsCreatedLaterBeyondTheCrowdsRoomAllJoin) {
  test::TestWorld w;
  w.load(roadRing(agentObject("Car", kSouthWest) + R"(, {"name": "Lot", "position": [300, -0.25, 0],
      "components": [{"type": "NavigationSurface", "size": [60, 0.5, 60]}]})"));
  auto& car = w.get<eng::NavAgent>("/Car");
  car.setDestination(kSouthEast);
  w.seconds(2);
  // Far more than the crowd was first made for (one agent in the scene).
  std::vector<eng::NavAgent*> parked;
  for (int i = 0; i < 100; ++i) {
    eng::SceneObject& o = w->createObject("Parked" + std::to_string(i));
    o.transform().setPosition(
        {276.0f + static_cast<float>(i % 10) * 5.0f, 0, -24.0f + static_cast<float>(i / 10) * 5.0f});
    parked.push_back(&o.addComponent<eng::NavAgent>());
  }
  parked.back()->setDestination({327, 0, -27});  // down the free strip along the lot's edge
  w.frames(1);
  EXPECT_EQ(w->system<eng::NavigationSystem>().agentCount(), 101);
  for (auto* p : parked) EXPECT_TRUE(p->isOnNavMesh()) << p->object().name();
  // The car drove on from where it was; the last of the parked ones drives off past the others, close
  // to them all the way, and still reaches its destination.
  EXPECT_TRUE(w.stepUntil([&] { return car.hasArrived() && parked.back()->hasArrived(); }, 30.0));
  EXPECT_LT(flatDistance(at(w, "/Car"), kSouthEast), 0.2f);
}

TEST(NavAgent, PlacedOffTheRoadItSnapsOnOrStaysPutWithOneWarning) {
  struct Case {
    const char* where;
    glm::vec3 position;
    bool onMesh;
  };
  const Case cases[] = {{"on the road", {-30, 0, -30}, true},
                        {"two metres above it", {-30, 2, -30}, true},
                        {"just off its edge", {-36, 0, -30}, true},
                        {"in the middle of the hole", {0, 0, 0}, false}};
  for (const Case& c : cases) {
    test::TestWorld w;
    w.load(roadRing(agentObject("Car", c.position)));
    w.seconds(1);
    auto& car = w.get<eng::NavAgent>("/Car");
    EXPECT_EQ(car.isOnNavMesh(), c.onMesh) << c.where;
    EXPECT_EQ(w.countLogged("NavAgent on /Car"), c.onMesh ? 0 : 1) << c.where;
    if (c.onMesh) {
      EXPECT_TRUE(onRing(at(w, "/Car"))) << c.where;
      EXPECT_NEAR(at(w, "/Car").y, 0.0f, 0.2f) << c.where;
    } else {
      EXPECT_EQ(at(w, "/Car"), c.position) << c.where;
    }
  }
}

TEST(NavAgent, MovedByAScriptItDrivesOnFromTheNewPlace) {
  test::TestWorld w;
  w.load(roadRing(agentObject("Car", {0, 0, 0})));  // off the mesh to begin with
  auto& car = w.get<eng::NavAgent>("/Car");
  car.setDestination(kNorthEast);
  w.seconds(1);
  ASSERT_FALSE(car.isOnNavMesh());
  w.object("/Car").transform().setPosition({30, 0, 0});
  w.frames(1);
  EXPECT_TRUE(car.isOnNavMesh());
  EXPECT_TRUE(w.stepUntil([&] { return car.hasArrived(); }, 10.0));

  // Teleported once on the mesh: continues from there to a new destination.
  car.setDestination(kSouthWest);
  w.seconds(1);
  w.object("/Car").transform().setPosition({-30, 0, 20});
  w.frames(1);
  EXPECT_LT(flatDistance(at(w, "/Car"), {-30, 0, 20}), 0.5f);
  EXPECT_TRUE(w.stepUntil([&] { return car.hasArrived(); }, 15.0));
  EXPECT_EQ(w.countLogged("warning"), 1);  // the first, off-mesh placement
}

TEST(NavAgent, StoppingDistanceAndAutoBrakingShapeTheArrival) {
  struct Case {
    const char* fields;
    float minRemainingAtArrival, maxRemainingAtArrival;
    double maxSeconds;  // 40 m at 5 m/s is 8 s; braking gently costs some more
    double minSeconds;
  };
  const Case cases[] = {{R"("autoBraking": true)", 0.0f, 0.1f, 10.0, 8.5},
                        {R"("autoBraking": false)", 0.0f, 0.1f, 8.6, 7.5},
                        {R"("stoppingDistance": 4)", 2.0f, 4.0f, 8.5, 6.5}};
  for (const Case& c : cases) {
    test::TestWorld w;
    w.load(roadRing(agentObject("Car", {-20, 0, -30}, c.fields)));
    auto& car = w.get<eng::NavAgent>("/Car");
    car.setDestination({20, 0, -30});
    w.frames(1);
    double began = w->time();
    ASSERT_TRUE(w.stepUntil([&] { return car.hasArrived(); }, 20.0)) << c.fields;
    double took = w->time() - began;
    float remaining = 40.0f - (at(w, "/Car").x + 20.0f);
    EXPECT_GE(remaining, c.minRemainingAtArrival - 0.1f) << c.fields;  // without braking: up to a frame past
    EXPECT_LE(remaining, c.maxRemainingAtArrival + 0.05f) << c.fields;
    EXPECT_LE(took, c.maxSeconds) << c.fields;
    EXPECT_GE(took, c.minSeconds) << c.fields;
  }
}

// Like the city's free-driving cars: a circuit of destination volumes; entering any of them sends the car
// on to the next point of the circuit. The car's kinematic body follows its transform, so it is the
// physics that notices the car driving into a volume.
class CircuitDriver : public eng::Component {
 public:
  static void describe(eng::Type<CircuitDriver>&) {}
  void start() override { getComponent<eng::NavAgent>()->setDestination(points[next]); }
  void onTriggerEnter(eng::Collider& other) override {
    if (!other.object().compareTag("navdest")) return;
    entered.push_back(other.object().name());
    next = (next + 1) % 4;
    getComponent<eng::NavAgent>()->setDestination(points[next]);
  }
  glm::vec3 points[4] = {kSouthEast, kNorthEast, kNorthWest, kSouthWest};
  int next = 0;
  std::vector<std::string> entered;
};

std::string volume(const char* name, glm::vec3 at) {
  return R"({"name": ")" + std::string(name) + R"(", "tag": "navdest", "position": [)" +
         std::to_string(at.x) + ", 0, " + std::to_string(at.z) +
         R"(], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 4, 6], "center": [0, 2, 0]}]})";
}

TEST(NavAgent, DrivesACircuitThroughItsDestinationVolumes) {
  eng::Registrar<CircuitDriver>::add("CircuitDriver");
  test::TestWorld w;
  w.load(roadRing(volume("SE", kSouthEast) + ", " + volume("NE", kNorthEast) + ", " +
                  volume("NW", kNorthWest) + ", " + volume("SW", kSouthWest) + R"(,
      {"name": "Car", "position": [-10, 0, -30], "components": [
        {"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [2, 1.5, 4], "center": [0, 0.75, 0]},
        {"type": "NavAgent"}, {"type": "CircuitDriver"}]})"));
  auto& driver = w.get<CircuitDriver>("/Car");
  // Two laps of 4 x 60 m at 5 m/s (less the corners cut) take a little under 100 s.
  ASSERT_TRUE(w.stepUntil([&] { return driver.entered.size() >= 9; }, 110.0)) << driver.entered.size();
  std::vector<std::string> lap = {"SE", "NE", "NW", "SW"};
  for (size_t i = 0; i < driver.entered.size(); ++i) EXPECT_EQ(driver.entered[i], lap[i % 4]) << i;
  EXPECT_TRUE(w.errors().empty());
}

TEST(NavAgent, SameSceneTwiceDrivesTheSameWay) {
  auto run = [] {
    test::TestWorld w;
    w.load(roadRing(agentObject("A", kSouthWest) + ", " + agentObject("B", kSouthEast) + ", " +
                    agentObject("C", {0, 0, -30})));
    w.get<eng::NavAgent>("/A").setDestination(kSouthEast);
    w.get<eng::NavAgent>("/B").setDestination(kSouthWest);
    w.get<eng::NavAgent>("/C").setDestination(kNorthEast);
    w.seconds(10);
    return std::vector<glm::vec3>{at(w, "/A"), at(w, "/B"), at(w, "/C")};
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
