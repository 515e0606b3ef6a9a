// The city life of the real level scene over minutes of game time, with the taxi driven among it:
// traffic keeps flowing without jamming itself and nothing logs an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "app/Script.h"
#include "city/CityFixture.h"
#include "city/TrafficActive.h"
#include "city/navmeshTraffic.h"
#include "engine/motion/PathContainer.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Log.h"
#include "state/Constants.h"

using namespace citytest;

namespace {

// Per car, while nothing but traffic could hold it (its activity zone, if it has one, held the whole taxi,
// and the taxi was not near): how long that was, how far it went, and the longest time it stood still.
// A path car is listed in at most one zone.
struct StandstillWatch {
  struct Car {
    glm::vec3 last{0};
    double stillSince = 0;
    double longest = 0;
    double freeTime = 0;
    float freeTravelled = 0;
    bool seen = false;
    double seenAt = 0;
  };
  std::map<std::string, Car> cars;
  std::map<const eng::PathMover*, const game::TrafficActive*> zoneOf;

  std::vector<eng::Ref<eng::PathMover>> pathCars;
  std::vector<eng::Ref<game::navmeshTraffic>> freeCars;

  explicit StandstillWatch(test::TestWorld& w) {
    for (game::TrafficActive* zone : w->findAll<game::TrafficActive>())
      for (auto& m : zone->spTraffic) zoneOf[m.get()] = zone;
    for (eng::PathMover* m : w->findAll<eng::PathMover>())
      if (m->object().compareTag("car")) pathCars.push_back(m);
    for (game::navmeshTraffic* n : w->findAll<game::navmeshTraffic>()) freeCars.push_back(n);
  }

  static bool holdsTaxi(const game::TrafficActive& zone, glm::vec3 taxi) {
    auto* box = zone.getComponent<eng::BoxCollider>();
    if (!box || !box->enabled()) return false;
    glm::vec3 local = zone.transform().inverseTransformPoint(taxi) - box->center;
    glm::vec3 room = box->size * 0.5f - glm::vec3(3.0f);
    return std::abs(local.x) < room.x && std::abs(local.y) < room.y + 3.0f && std::abs(local.z) < room.z;
  }

  void sample(test::TestWorld& w, glm::vec3 taxi) {
    const double now = w->time();
    for (auto& m : pathCars) {
      auto zone = zoneOf.find(m.get());
      note(*m, zone == zoneOf.end() || holdsTaxi(*zone->second, taxi), taxi, now);
    }
    for (auto& n : freeCars) note(*n, true, taxi, now);
  }
  void note(const eng::Component& c, bool free, glm::vec3 taxi, double now) {
    glm::vec3 at = c.transform().position();
    Car& car = cars[c.object().path()];
    float moved = glm::length(at - car.last);
    free = free && glm::length(at - taxi) >= 20.0f;
    if (free && car.seen) {
      car.freeTime += now - car.seenAt;
      car.freeTravelled += moved;
    }
    car.seen = true;
    car.seenAt = now;
    if (!free || moved > 0.3f) car.stillSince = now;
    car.longest = std::max(car.longest, now - car.stillSince);
    car.last = at;
  }
};

// Drives the taxi through `route` (points in the lanes, in order, round and round) at a town pace,
// braking for anything in the lane just ahead: a test driver, not a reckless one.
class RouteDriver {
 public:
  RouteDriver(std::vector<glm::vec3> route, float cruise) : route_(std::move(route)), cruise_(cruise) {}

  void drive(test::TestWorld& w, eng::SceneObject& taxi) {
    eng::Transform& t = taxi.transform();
    glm::vec3 at = t.position();
    glm::vec3 to = route_[next_] - at;
    to.y = 0;
    if (frames_++ > 0) distance_ += glm::length(glm::vec2(at.x - last_.x, at.z - last_.z));
    last_ = at;
    if (glm::length(to) < 7.0f) next_ = (next_ + 1) % route_.size();
    glm::vec3 fwd = t.forward(), right = t.right();
    float angle = std::atan2(glm::dot(glm::normalize(to), right), glm::dot(glm::normalize(to), fwd));
    float speed = taxi.getComponent<eng::VehicleController>()->speedKmh() / 3.6f;
    bool blocked = somethingAhead(w, at, fwd, right);
    auto& in = eng::DrivingInput::shared();
    in.steering = std::clamp(angle * 2.0f, -1.0f, 1.0f);
    in.throttle = !blocked && speed < cruise_ ? 0.5f : 0.0f;
    in.reverse = (blocked || speed > cruise_ + 1) && speed > 0.3f ? 1.0f : 0.0f;
  }
  float distance() const { return distance_; }

 private:
  bool somethingAhead(test::TestWorld& w, glm::vec3 at, glm::vec3 fwd, glm::vec3 right) {
    if (traffic_.empty()) {
      for (eng::PathMover* m : w->findAll<eng::PathMover>())
        if (m->object().compareTag("car") || m->object().compareTag("Padetrain"))
          traffic_.push_back(&m->object());
      for (game::navmeshTraffic* n : w->findAll<game::navmeshTraffic>()) traffic_.push_back(&n->object());
    }
    for (const eng::Ref<eng::SceneObject>& o : traffic_) {
      glm::vec3 d = o->transform().position() - at;
      float along = glm::dot(d, fwd), across = std::abs(glm::dot(d, right));
      if (along > 1.0f && along < 12.0f && across < 2.5f) return true;
    }
    return false;
  }

  std::vector<glm::vec3> route_;
  std::vector<eng::Ref<eng::SceneObject>> traffic_;
  float cruise_;
  size_t next_ = 0;
  int frames_ = 0;
  glm::vec3 last_{0};
  float distance_ = 0;
};

// The lane of the path cars that passes nearest `p`, from the end of that nearest stretch onwards.
std::vector<glm::vec3> loopNearest(test::TestWorld& w, glm::vec3 p) {
  std::vector<glm::vec3> best;
  float bestDistance = 1e9f;
  for (eng::PathMover* m : w->findAll<eng::PathMover>()) {
    if (!m->object().compareTag("car") || !m->path) continue;
    std::vector<glm::vec3> points = m->path->points();
    for (size_t i = 0; i < points.size(); ++i) {
      glm::vec3 a = points[i], b = points[(i + 1) % points.size()];
      float t = std::clamp(glm::dot(p - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-6f), 0.0f, 1.0f);
      float d = glm::length(a + (b - a) * t - p);
      if (d < bestDistance) {
        bestDistance = d;
        best.clear();
        for (size_t k = 1; k <= points.size(); ++k) best.push_back(points[(i + k) % points.size()]);
      }
    }
  }
  return best;
}

// A box on the ground plane: centre, unit heading, half length along it and half width across it.
struct FlatBox {
  glm::vec2 centre, along;
  float halfLength, halfWidth;
};

bool overlap(const FlatBox& a, const FlatBox& b) {
  auto reach = [](const FlatBox& box, glm::vec2 axis) {
    glm::vec2 across(-box.along.y, box.along.x);
    return box.halfLength * std::abs(glm::dot(box.along, axis)) +
           box.halfWidth * std::abs(glm::dot(across, axis));
  };
  for (const FlatBox* box : {&a, &b})
    for (glm::vec2 axis : {box->along, glm::vec2(-box->along.y, box->along.x)})
      if (std::abs(glm::dot(a.centre - b.centre, axis)) > reach(a, axis) + reach(b, axis)) return false;
  return true;
}

// Where a mover's object stands, every quarter metre along its path, facing along the segment it walks.
std::vector<std::pair<glm::vec2, glm::vec2>> poses(const eng::PathMover& m, bool closed) {
  std::vector<std::pair<glm::vec2, glm::vec2>> out;
  std::vector<glm::vec3> p = m.path->points();
  size_t segments = closed ? p.size() : p.size() - 1;
  for (size_t i = 0; i < segments; ++i) {
    glm::vec2 a(p[i].x, p[i].z), b(p[(i + 1) % p.size()].x, p[(i + 1) % p.size()].z);
    float length = glm::length(b - a);
    if (length < 1e-3f) continue;
    for (float d = 0; d < length; d += 0.25f) out.push_back({a + (b - a) * (d / length), (b - a) / length});
  }
  return out;
}

// The footprint of a box collider on a child of a mover's object, for the object standing at `pose`.
FlatBox footprint(const eng::BoxCollider& box, std::pair<glm::vec2, glm::vec2> pose, float grow = 0) {
  glm::vec3 offset = box.transform().localPosition() + box.center;
  glm::vec2 across(-pose.second.y, pose.second.x);
  // A child's local +x is the object's right, which is minus `across` seen from above.
  glm::vec2 centre = pose.first + pose.second * offset.z - across * offset.x;
  return {centre, pose.second, box.size.z / 2 + grow, box.size.x / 2 + grow};
}

}  // namespace

// Zones freeze their life wherever it stands, so a car of one zone must never be able to stand in the
// watch volume of a car of another zone, nor a pedestrian of another zone: the car would wait until the
// taxi visited the other zone. Swept along every path, with half a metre to spare.
TEST(CityLife, NoWatchVolumeReachesTheLanesOrCrossingsOfAnotherZone) {
  test::TestWorld w;
  ASSERT_TRUE(w.loadScene("GamePlay"));
  struct Mover {
    const game::TrafficActive* zone;
    const eng::PathMover* mover;
    bool car;
  };
  std::vector<Mover> movers;
  for (game::TrafficActive* zone : w->findAll<game::TrafficActive>()) {
    for (auto& m : zone->spTraffic) movers.push_back({zone, m.get(), true});
    for (auto& m : zone->spCivilians) movers.push_back({zone, m.get(), false});
  }
  ASSERT_FALSE(movers.empty());
  for (const Mover& watcher : movers) {
    if (!watcher.car) continue;
    const eng::SceneObject& car = watcher.mover->object();
    const eng::BoxCollider* watch = nullptr;
    for (eng::BoxCollider* b : car.getComponentsInChildren<eng::BoxCollider>())
      if (b->isTrigger) watch = b;
    ASSERT_NE(watch, nullptr) << car.path();
    auto watched = poses(*watcher.mover, true);
    for (const Mover& other : movers) {
      if (other.zone == watcher.zone) continue;
      const eng::SceneObject& o = other.mover->object();
      auto at = poses(*other.mover, other.car);
      std::vector<FlatBox> bodies;
      for (auto& pose : at)
        for (eng::BoxCollider* b : o.getComponentsInChildren<eng::BoxCollider>())
          if (!b->isTrigger && b->object().compareTag("car")) bodies.push_back(footprint(*b, pose, 0.5f));
      if (!other.car)
        for (auto& pose : at)
          bodies.push_back({pose.first, pose.second, 0.8f, 0.8f});  // a pedestrian, and room
      for (auto& pose : watched) {
        FlatBox volume = footprint(*watch, pose);
        for (const FlatBox& body : bodies) {
          if (glm::length(body.centre - volume.centre) > 8.0f) continue;
          ASSERT_FALSE(overlap(volume, body))
              << car.path() << " at (" << pose.first.x << ", " << pose.first.y << ") would wait for "
              << o.path() << " at (" << body.centre.x << ", " << body.centre.y << ")";
        }
      }
    }
  }
}

TEST(CityLife, TrafficFlowsForMinutesRoundADrivingTaxiWithoutJammingItself) {
  test::TestWorld w;
  game::Constants::level = 0;
  game::Constants::selectedTaxi = 0;
  ASSERT_TRUE(w.loadScene("GamePlay"));
  ASSERT_FALSE(w->findAll<game::TrafficActive>().empty()) << "the level scene has no city life";
  std::string error;
  auto script =
      app::Script::parseFile(std::string(CURBSIDE_TEST_DIR) + "/city/scripts/answer-first-call.txt", error);
  ASSERT_TRUE(script) << error;
  script->begin();
  eng::SceneObject& taxi = w.object("/Taxis/YellowCab");

  // The taxi drives round and round the loop of path cars whose lane it starts in (or nearest to), in
  // their direction, so it meets their traffic and crosses the zones' borders wherever the loop does.
  std::optional<RouteDriver> driver;
  StandstillWatch watch(w);
  const int minutes = 4;
  for (int f = 0; f < minutes * 60 * 60; ++f) {
    ASSERT_TRUE(script->beforeFrame(w.world())) << script->failure();
    if (!driver && script->done()) driver.emplace(loopNearest(w, taxi.transform().position()), 4.5f);
    if (driver) driver->drive(w, taxi);
    w.frames(1);
    if (f % 30 == 0) watch.sample(w, taxi.transform().position());
  }
  eng::DrivingInput::shared().reset();

  ASSERT_TRUE(driver) << "the taxi was never free to drive";
  EXPECT_GT(driver->distance(), 600.0f) << "the taxi kept going";
  EXPECT_FALSE(game::Constants::GameFailed);
  for (auto& [name, car] : watch.cars) {
    EXPECT_LT(car.longest, 20.0) << name << " stood still that long";
    if (car.freeTime > 60) {
      EXPECT_GT(car.freeTravelled, car.freeTime * 1.0) << name << " crawled";
    }
  }
  for (game::navmeshTraffic* n : w->findAll<game::navmeshTraffic>()) EXPECT_FALSE(n->stop);
  EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}
