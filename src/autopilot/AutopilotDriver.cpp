#include "autopilot/AutopilotDriver.h"

#include <algorithm>
#include <cmath>

#include "city/CivlianController.h"
#include "city/Poles.h"
#include "city/WaterCollision.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Log.h"

namespace autopilot {

using eng::str;
using Kind = AutopilotDriver::Obstacle::Kind;

const char* toString(AutopilotDriver::State s) {
  switch (s) {
    case AutopilotDriver::State::Idle:
      return "idle";
    case AutopilotDriver::State::Driving:
      return "driving";
    case AutopilotDriver::State::Arrived:
      return "arrived";
    case AutopilotDriver::State::Frozen:
      return "held by the game";
    case AutopilotDriver::State::Stuck:
      return "stuck";
  }
  return "?";
}

const char* toString(AutopilotDriver::Obstacle::Kind k) {
  switch (k) {
    case Kind::None:
      return "nothing";
    case Kind::Pedestrian:
      return "a pedestrian";
    case Kind::Person:
      return "a passenger";
    case Kind::Car:
      return "a car";
    case Kind::Pole:
      return "a pole";
    case Kind::Water:
      return "water";
  }
  return "?";
}

namespace {

constexpr float kPi = 3.14159265f;
// Backing up goes no faster than this (m/s): slower than a car can hurt anyone it touches.
constexpr float kBackingSpeed = 1.0f;
// Where the car waits for people on a zebra crossing: this far short of the stripes.
constexpr float kZebraGap = 1.0f;
// How far from a car's way over a zebra (m) someone on the crossing or at its ends may step into it while
// the car is held up there.
constexpr float kZebraReach = 10.0f;
// Braking this hard (m/s^2) is still safe; a car that cannot stop before a zebra with it is committed.
constexpr float kHardBrake = 5.0f;

// How close the driver lets each kind of obstacle come: sideways beyond the car's half width, and the
// gap it stops short of it.
struct Clearance {
  float side, gap;
};
Clearance clearanceFor(Kind k) {
  switch (k) {
    case Kind::Pedestrian:
      return {0.8f, 3.0f};
    case Kind::Person:
      return {0.5f, 2.0f};
    case Kind::Car:
      return {0.35f, 3.0f};
    case Kind::Pole:
      return {0.3f, 1.5f};
    case Kind::Water:
      return {0.2f, 3.0f};
    case Kind::None:
      break;
  }
  return {0.0f, 0.0f};
}

// What an obstacle's collider is, or None for what the driver does not stop for (buildings, the road,
// zones and other trigger volumes: the route keeps clear of the static world by itself).
Kind classify(const eng::Collider& c) {
  const eng::SceneObject& o = c.object();
  if (o.getComponentInParent<game::CivlianController>()) return Kind::Pedestrian;
  if (o.getComponentInParent<game::WaterCollision>()) return c.isTrigger ? Kind::Water : Kind::None;
  if (c.isTrigger) return Kind::None;
  if (o.compareTag("passenger")) return Kind::Person;
  if (o.getComponentInParent<game::Poles>()) return Kind::Pole;
  if (c.attachedRigidBody()) return Kind::Car;
  return Kind::None;
}

// The ground outline of a collider as a few points and a radius around each.
void footprint(const eng::Collider& c, std::vector<glm::vec3>& points, float& radius) {
  points.clear();
  radius = 0.0f;
  const eng::Transform& t = c.object().transform();
  if (auto* box = dynamic_cast<const eng::BoxCollider*>(&c)) {
    glm::vec3 h = box->size * 0.5f;
    for (int i = -1; i <= 1; ++i)
      for (int k = -1; k <= 1; ++k)
        points.push_back(t.transformPoint(
            box->center + glm::vec3(h.x * static_cast<float>(i), 0.0f, h.z * static_cast<float>(k))));
    return;
  }
  glm::vec3 s = t.lossyScale();
  float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  if (auto* sphere = dynamic_cast<const eng::SphereCollider*>(&c)) {
    points.push_back(t.transformPoint(sphere->center));
    radius = sphere->radius * scale;
    return;
  }
  if (auto* capsule = dynamic_cast<const eng::CapsuleCollider*>(&c)) {
    radius = capsule->radius * scale;
    glm::vec3 axis(0.0f);
    if (capsule->direction == 0) axis.x = 1.0f;
    if (capsule->direction == 2) axis.z = 1.0f;
    float half = std::max(0.0f, capsule->height * 0.5f - capsule->radius);
    points.push_back(t.transformPoint(capsule->center));
    if (half > 0.0f && capsule->direction != 1) {
      points.push_back(t.transformPoint(capsule->center + axis * half));
      points.push_back(t.transformPoint(capsule->center - axis * half));
    }
    return;
  }
  points.push_back(t.transformPoint(c.center));
  radius = 0.5f;
}

// Whether no solid ground lies within a step of the height `y` (the car's) at p's place on the map: the
// open edge of a quay, a pit, the side of a bridge. Only the static world counts: a car's roof is no road.
bool noGround(eng::PhysicsWorld& physics, glm::vec3 p, float y) {
  eng::QueryFilter filter;
  filter.mask = eng::kQueryStatic;
  eng::RaycastHit hit;
  return !physics.raycast(glm::vec3(p.x, y + 1.5f, p.z), glm::vec3(0.0f, -1.0f, 0.0f), 3.0f, hit, filter);
}

}  // namespace

// The car as read at the start of a frame.
struct AutopilotDriver::Car {
  eng::SceneObject* object = nullptr;
  eng::RigidBody* body = nullptr;
  eng::VehicleController* vehicle = nullptr;
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};  // on the ground
  glm::vec3 velocity{0.0f};
  float forwardSpeed = 0.0f;  // m/s, negative backwards
  float speed = 0.0f;
  bool frozen = false;
  float wheelBase = 2.6f;
  float rearAxle = -1.3f;
};

AutopilotDriver::AutopilotDriver() = default;
AutopilotDriver::AutopilotDriver(Settings settings) : settings_(settings) {}

void AutopilotDriver::attach(eng::SceneObject& car) {
  car_ = &car;
  front_ = 0.0f;
  rear_ = 0.0f;
  halfWidth_ = 0.0f;
  eng::RigidBody* body = car.getComponent<eng::RigidBody>();
  const eng::Transform& t = car.transform();
  for (eng::Collider* c : car.getComponentsInChildren<eng::Collider>(true)) {
    auto* box = dynamic_cast<eng::BoxCollider*>(c);
    if (!box || c->isTrigger || c->getComponentInParent<eng::RigidBody>() != body) continue;
    glm::vec3 h = box->size * 0.5f;
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        glm::vec3 world =
            c->object().transform().transformPoint(box->center + glm::vec3(sx * h.x, 0, sz * h.z));
        glm::vec3 local = t.inverseTransformPoint(world);
        front_ = std::max(front_, local.z);
        rear_ = std::min(rear_, local.z);
        halfWidth_ = std::max(halfWidth_, std::abs(local.x));
      }
  }
  if (front_ <= 0.0f) front_ = 2.1f;
  if (rear_ >= 0.0f) rear_ = -2.1f;
  if (halfWidth_ <= 0.0f) halfWidth_ = 0.85f;
  needPlan_ = hasGoal_;
  mode_ = Mode::Follow;
  recoveries_ = 0;
  parkAttempts_ = 0;
}

void AutopilotDriver::detach() {
  car_.reset();
  hold();
}

void AutopilotDriver::setGoal(const RouteGoal& goal) {
  goal_ = goal;
  hasGoal_ = true;
  needPlan_ = true;
  parkAttempts_ = 0;
  recoveries_ = 0;
  mode_ = Mode::Follow;
  state_ = State::Driving;
  trouble_.clear();
}

void AutopilotDriver::replan() {
  needPlan_ = true;
  recoveries_ = 0;
  trouble_.clear();
  if (state_ == State::Stuck) state_ = State::Driving;
}

void AutopilotDriver::clearGoal() {
  hasGoal_ = false;
  needPlan_ = false;
  plan_ = {};
  mode_ = Mode::Follow;
  state_ = State::Idle;
}

void AutopilotDriver::hold() {
  eng::DrivingInput::shared().reset();
  lastSteer_ = 0.0f;
}

bool AutopilotDriver::readCar(Car& c) const {
  c.object = car_.get();
  if (!c.object || !c.object->activeInHierarchy()) return false;
  c.body = c.object->getComponent<eng::RigidBody>();
  c.vehicle = c.object->getComponent<eng::VehicleController>();
  if (!c.body || !c.vehicle) return false;
  const eng::Transform& t = c.object->transform();
  c.position = t.position();
  c.forward = flatUnit(t.forward());
  c.velocity = c.body->isKinematic ? glm::vec3(0.0f) : c.body->velocity();
  c.forwardSpeed = glm::dot(c.velocity, t.forward());
  c.speed = glm::length(c.velocity);
  c.frozen = c.body->isKinematic || !c.vehicle->playerControl();
  float maxZ = -1e9f, minZ = 1e9f;
  for (const glm::vec3& w : c.vehicle->wheelPositions) {
    maxZ = std::max(maxZ, w.z);
    minZ = std::min(minZ, w.z);
  }
  if (maxZ > minZ + 0.5f) {
    c.wheelBase = maxZ - minZ;
    c.rearAxle = minZ;
  }
  return true;
}

AutopilotDriver::State AutopilotDriver::frame(eng::World& world) {
  now_ = world.time();
  Car c;
  if (!readCar(c)) {
    hold();
    return state_ = State::Idle;
  }
  if (c.frozen) {
    // Parked and taken, or the phone rings: the game holds the car. Nothing counts as stuck meanwhile.
    hold();
    slowSince_ = blockedSince_ = standingSince_ = -1.0;
    if (mode_ != Mode::Follow) mode_ = Mode::Follow;
    return state_ = State::Frozen;
  }
  if (!hasGoal_) {
    hold();
    return state_ = State::Idle;
  }
  if (needPlan_) makePlan(world, c);
  if (plan_.path.empty()) {
    hold();
    trouble_ = "no way to the goal";
    return state_ = State::Stuck;
  }
  s_ = plan_.path.project(c.position, s_ - 4.0f, s_ + 25.0f);
  switch (mode_) {
    case Mode::Follow:
      follow(world, c);
      break;
    case Mode::Reverse:
      reverse(world, c);
      break;
    case Mode::BackOut:
      backOut(world, c);
      break;
    case Mode::TurnAround:
      turnAround(world, c);
      break;
  }
  return state_;
}

void AutopilotDriver::makePlan(eng::World& world, const Car& c) {
  needPlan_ = false;
  plan_ = planner_.plan(world, c.position, c.forward, goal_, halfWidth_);
  s_ = plan_.path.project(c.position, 0.0f, std::min(plan_.path.length(), 30.0f));
  mode_ = Mode::Follow;
  slowSince_ = blockedSince_ = standingSince_ = -1.0;
  zebraGo_ = -1.0f;
  eng::Log::info(str("autopilot: route of ", eng::fixed(plan_.path.length(), 0), " m over the ",
                     toString(plan_.source)));
}

float AutopilotDriver::steerTowards(const Car& c, glm::vec3 target, bool backwards) const {
  // Pure pursuit about the rear axle (the front axle when backing up).
  glm::vec3 heading = backwards ? -c.forward : c.forward;
  glm::vec3 pivot = c.position + c.forward * (backwards ? c.rearAxle + c.wheelBase : c.rearAxle);
  glm::vec3 to = target - pivot;
  to.y = 0.0f;
  float dist = std::max(0.5f, glm::length(to));
  float side = glm::dot(to, rightOf(heading)) / dist;  // sin of the angle to the target
  float ahead = glm::dot(to, heading) / dist;
  float alpha = std::atan2(side, ahead);
  float delta = std::atan(2.0f * c.wheelBase * std::sin(alpha) / dist);
  if (std::abs(alpha) > kPi * 0.5f) delta = alpha > 0 ? kPi * 0.5f : -kPi * 0.5f;  // behind: full lock
  const eng::VehicleController& v = *c.vehicle;
  float t = v.topSpeed > 0 ? std::clamp(c.speed * 3.6f / v.topSpeed, 0.0f, 1.0f) : 0.0f;
  float limit = std::max(1.0f, v.maxSteerAngle + (v.steerAngleAtTopSpeed - v.maxSteerAngle) * t);
  float input = std::clamp(glm::degrees(delta) / limit, -1.0f, 1.0f);
  return backwards ? -input : input;
}

void AutopilotDriver::setSpeed(const Car& c, float wanted) {
  eng::DrivingInput& in = eng::DrivingInput::shared();
  in.handBrake = false;
  const float v = c.forwardSpeed;
  if (wanted < 0.05f) {
    // Stop and stand: both pedals brake without ever reversing; at a standstill the car holds itself.
    in.throttle = std::abs(v) > 0.3f ? 0.01f : 0.0f;
    in.reverse = std::abs(v) > 0.3f ? 1.0f : 0.0f;
    return;
  }
  float error = wanted - v;
  if (error > 0.1f) {
    in.throttle = std::clamp(0.15f + 0.5f * error, 0.0f, 1.0f);
    in.reverse = 0.0f;
  } else if (error > -0.6f) {
    in.throttle = 0.0f;  // coast: rolling resistance slows the car a little
    in.reverse = 0.0f;
  } else {
    in.throttle = 0.01f;
    in.reverse = std::clamp(0.3f * -error, 0.1f, 1.0f);
  }
}

float AutopilotDriver::desiredSpeed(const Car& c) const {
  const eng::VehicleController& v = *c.vehicle;
  const RoutePath& path = plan_.path;
  float top = std::min(settings_.cruiseKmh, v.topSpeed - 5.0f) / 3.6f;
  float want = std::max(2.0f, top);
  const float a = settings_.brakeDecel;
  // Bends: the heading change over a short stretch gives the bend's sharpness.
  const float window = 10.0f;
  float look = want * want / (2.0f * a) + 15.0f;
  for (float d = -4.0f; d <= look; d += 2.0f) {
    float turn = path.turnBetween(s_ + d, s_ + d + window);
    if (turn < 0.05f) continue;
    float radius = window / turn;
    float bend = std::max(2.5f, std::sqrt(settings_.lateralAccel * radius));
    float reach = std::max(0.0f, d);
    want = std::min(want, std::sqrt(bend * bend + 2.0f * a * reach));
  }
  // Crossings: slow enough to stop for a car that comes out from the side.
  const float crossing = settings_.crossingKmh / 3.6f;
  for (float at : plan_.crossings) {
    float d = at - (s_ + front_);
    if (d < -12.0f) continue;
    if (d > look) break;
    want = std::min(want, std::sqrt(crossing * crossing + 2.0f * a * std::max(0.0f, d)));
  }
  // The straight run into a spot is taken at walking pace, and the car stops at the spot.
  if (goal_.park) {
    float park = settings_.parkKmh / 3.6f;
    float toRun = plan_.approachFrom - 6.0f - s_;
    want = std::min(want, std::sqrt(park * park + 2.0f * a * std::max(0.0f, toRun)));
  }
  if (!goal_.stop) return want;
  float left = plan_.stopAt - s_;
  if (left < 0.25f) return 0.0f;
  want = std::min(want, std::max(0.5f, std::sqrt(2.0f * 1.5f * (left - 0.25f))));
  return want;
}

AutopilotDriver::Obstacle AutopilotDriver::scan(eng::World& world, const Car& c) {
  Obstacle nearest;
  auto* physics = world.findSystem<eng::PhysicsWorld>();
  if (!physics) return nearest;
  const RoutePath& path = plan_.path;
  const float v = std::max(0.0f, c.forwardSpeed);
  const float sFront = s_ + front_;
  const float sEnd = std::min(path.length(), sFront + v * v / (2.0f * settings_.brakeDecel) + 14.0f);
  if (sEnd <= s_) return nearest;

  // One box around the stretch of road ahead; what lies in it is then measured against the path.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (float s = s_; s <= sEnd + 1.0f; s += 2.0f) {
    glm::vec3 p = path.pointAt(s);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  lo = glm::min(lo, c.position);
  hi = glm::max(hi, c.position);
  // Wide enough to see cars and people coming from the side before they are in the way.
  const float reach = halfWidth_ + 9.0f;
  lo -= glm::vec3(reach, 0.0f, reach);
  hi += glm::vec3(reach, 0.0f, reach);
  lo.y = std::min(lo.y, c.position.y) + 0.15f;
  hi.y = std::max(hi.y, c.position.y) + 2.5f;
  eng::QueryFilter filter;
  filter.mask = eng::kQueryAll;
  filter.ignoreBody = c.body;
  std::vector<eng::Collider*> found =
      physics->overlapBox((lo + hi) * 0.5f, (hi - lo) * 0.5f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), filter);

  // On the way over a zebra, people who are only heading for the car's way over it cross after it: the
  // car was clear to go, and slowing down now would put it in their way.
  const RoutePlan::Span* over = zebraUnderway();

  const double dt = seenAt_ >= 0.0 ? now_ - seenAt_ : 0.0;
  std::unordered_map<uint64_t, glm::vec3> seen;
  std::vector<glm::vec3> points;
  float radius = 0.0f;
  const eng::Transform& self = c.object->transform();
  for (eng::Collider* col : found) {
    if (&col->object() == c.object || col->object().transform().isChildOf(self)) continue;
    Kind kind = classify(*col);
    if (kind == Kind::None) continue;
    footprint(*col, points, radius);
    if (points.empty()) continue;
    // How it moves: its body's velocity, or how far it went since the last frame.
    glm::vec3 velocity(0.0f);
    eng::Handle h = col->handle();
    uint64_t key = (static_cast<uint64_t>(h.index) << 32) | h.generation;
    if (eng::RigidBody* b = col->attachedRigidBody()) {
      velocity = b->velocity();
    } else {
      seen[key] = points.front();
      if (auto it = seen_.find(key); it != seen_.end() && dt > 1e-4)
        velocity = (points.front() - it->second) / static_cast<float>(dt);
    }
    velocity.y = 0.0f;
    if (glm::length(velocity) > 30.0f) velocity = glm::vec3(0.0f);  // teleported, not moving
    const Clearance clear = clearanceFor(kind);
    // A car wholly behind the taxi's middle that moves our way follows it: where it will be in a second
    // lies ahead of the taxi only because it is catching up. Braking for that would let it run into the
    // tail, and a lane car that has lost sight of the taxi in its watch shoves it along, into whoever is
    // on the road ahead. Only where it is now counts (which is behind).
    bool following = false;
    if (kind == Kind::Car && glm::length(velocity) > 0.3f &&
        glm::dot(glm::normalize(ground(velocity)), glm::normalize(ground(path.directionAt(s_)))) > 0.3f) {
      following = true;
      for (const glm::vec3& p : points)
        if (path.project(p, s_, sEnd) >= s_ + 0.5f) following = false;
    }
    float best = 1e9f;
    float sMin = 1e9f, sMax = -1e9f, sideMin = 1e9f, sideMax = -1e9f;
    for (float ahead : {0.0f, 0.8f, 1.6f, 2.4f}) {
      if (ahead > 2.0f && kind != Kind::Pedestrian && kind != Kind::Person) break;
      glm::vec3 shift = velocity * ahead;
      if (ahead > 0.0f && (following || glm::length(shift) < 0.3f)) break;
      // Where a car is about to cross, wait well short of it: in front of its nose the taxi would be in
      // its watch, and it would stop for the taxi that waits for it.
      float keepOff = ahead > 0.0f && kind == Kind::Car ? 4.0f : 0.0f;
      for (const glm::vec3& p0 : points) {
        glm::vec3 p = p0 + shift;
        float s = path.project(p, s_, sEnd);
        if (s < s_ + 0.5f) continue;  // beside or behind the car's middle
        if (over && ahead > 0.0f && (kind == Kind::Pedestrian || kind == Kind::Person) &&
            s >= over->from - 1.0f && s <= over->to + 1.0f)
          continue;
        float off = glm::length(ground(p - path.pointAt(s))) - radius;
        if (off > halfWidth_ + clear.side) continue;
        if (s >= sEnd && glm::dot(ground(p - path.pointAt(s)), ground(path.directionAt(s))) > 0.0f) continue;
        best = std::min(best, std::max(0.0f, s - sFront - radius - keepOff));
      }
      if (ahead == 0.0f && best < 1e8f)
        for (const glm::vec3& p : points) {
          float lateral = 0.0f;
          float s = path.project(p, s_, sEnd + 10.0f, &lateral);
          sMin = std::min(sMin, s - radius);
          sMax = std::max(sMax, s + radius);
          sideMin = std::min(sideMin, lateral - radius);
          sideMax = std::max(sideMax, lateral + radius);
        }
    }
    if (best < 1e8f && (nearest.kind == Kind::None ||
                        best - clear.gap < nearest.distance - clearanceFor(nearest.kind).gap)) {
      nearest.kind = kind;
      nearest.distance = best;
      nearest.name = col->object().path();
      nearest.collider = col;
      nearest.moving = glm::length(velocity) > 0.3f;
      nearest.sMin = sMin;
      nearest.sMax = sMax;
      nearest.sideMin = sideMin;
      nearest.sideMax = sideMax;
    }
  }
  seen_ = std::move(seen);
  seenAt_ = now_;
  return nearest;
}

bool AutopilotDriver::frontBlocked(eng::World& world, const Car& c, bool backwards, float within) const {
  auto* physics = world.findSystem<eng::PhysicsWorld>();
  if (!physics) return false;
  const eng::Transform& t = c.object->transform();
  glm::vec3 dir = backwards ? -c.forward : c.forward;
  float end = backwards ? rear_ : front_;
  eng::QueryFilter filter;
  filter.ignoreBody = c.body;
  for (float x : {-halfWidth_ * 0.9f, 0.0f, halfWidth_ * 0.9f}) {
    glm::vec3 from = t.transformPoint(glm::vec3(x, 0.6f, end * 0.95f));
    eng::RaycastHit hit;
    if (physics->raycast(from, dir, within, hit, filter)) return true;
  }
  return false;
}

bool AutopilotDriver::dropAhead(eng::World& world, const Car& c, bool backwards, float within,
                                float steer) const {
  auto* physics = world.findSystem<eng::PhysicsWorld>();
  if (!physics) return false;
  const eng::Transform& t = c.object->transform();
  // The arc of the rear axle for the steering (straight when backing up: slow, and the swing is small),
  // and the car's end carried along it, in the car's own frame (x right, z forward).
  float curvature = 0.0f;
  if (!backwards && std::abs(steer) > 0.05f) {
    const eng::VehicleController& v = *c.vehicle;
    curvature = std::tan(glm::radians(std::clamp(steer, -1.0f, 1.0f) * v.maxSteerAngle)) / c.wheelBase;
  }
  const float end = backwards ? rear_ : front_;
  const float dir = backwards ? -1.0f : 1.0f;
  const float wide = halfWidth_ + 0.2f;
  const int steps = std::max(1, static_cast<int>(std::ceil(within / 0.8f)));
  for (int i = 0; i <= steps; ++i) {
    const float d = 0.3f + (within - 0.3f) * static_cast<float>(i) / static_cast<float>(steps);
    const float turn = curvature * d;
    glm::vec3 axle(0.0f, 0.0f, c.rearAxle + dir * d);
    if (std::abs(curvature) > 1e-4f)
      axle = glm::vec3((1.0f - std::cos(turn)) / curvature, 0.0f, c.rearAxle + std::sin(turn) / curvature);
    const glm::vec3 ahead(std::sin(turn), 0.0f, std::cos(turn)), right(std::cos(turn), 0.0f, -std::sin(turn));
    for (float x : {-wide, 0.0f, wide}) {
      glm::vec3 local = axle + ahead * (end - c.rearAxle) + right * x;
      if (noGround(*physics, t.transformPoint(local), c.position.y)) return true;
    }
  }
  return false;
}

void AutopilotDriver::startReverse(const Car& c, const char* why, double pause) {
  pauseAfterReverse_ = pause;
  if (glm::length(ground(c.position - recoveryPlace_)) < 10.0f) {
    ++recoveries_;
  } else {
    recoveries_ = 1;
    recoveryPlace_ = c.position;
  }
  mode_ = Mode::Reverse;
  modeSince_ = now_;
  modeStart_ = c.position;
  reverseSteer_ = -lastSteer_;
  // Tried twice here already: the way itself may be wrong (a swing round something that was not
  // there to pass); take a fresh one from the roads once backed up.
  if (recoveries_ >= 2) replanAfterReverse_ = true;
  if (recoveries_ >= 4) {
    trouble_ = str(why, " (", recoveries_, " tries here)");
    state_ = State::Stuck;
  }
  eng::Log::info(str("autopilot: backing up at (", eng::fixed(c.position.x, 1), ", ",
                     eng::fixed(c.position.z, 1), "), ", why));
}

void AutopilotDriver::follow(eng::World& world, const Car& c) {
  eng::DrivingInput& in = eng::DrivingInput::shared();
  const RoutePath& path = plan_.path;
  if (state_ != State::Stuck) state_ = State::Driving;

  // Well clear of the place where it got stuck: a fresh start.
  if (recoveries_ > 0 && glm::length(ground(c.position - recoveryPlace_)) > 15.0f) {
    recoveries_ = 0;
    if (state_ == State::Stuck && parkAttempts_ < 4) state_ = State::Driving;
  }
  // Far off the path (pushed, or put back by the game): plan again from here.
  glm::vec3 onPath = path.pointAt(s_);
  if (glm::length(ground(c.position - onPath)) > 10.0f) {
    needPlan_ = true;
    makePlan(world, c);
  }

  // The way runs behind the car: turn round first.
  glm::vec3 ahead = path.pointAt(s_ + 6.0f);
  glm::vec3 toAhead = flatUnit(ahead - c.position);
  if (glm::dot(toAhead, c.forward) < -0.35f && c.speed < 4.0f && plan_.stopAt - s_ > 8.0f) {
    mode_ = Mode::TurnAround;
    modeSince_ = now_;
    modeStart_ = c.position;
    turnPhase_ = 0;
    eng::Log::info("autopilot: turning round");
    return;
  }

  obstacle_ = settings_.careful ? scan(world, c) : Obstacle{};
  const float zebra = settings_.careful ? zebraSpeed(world, c) : 1e9f;
  float want = std::min(now_ < holdUntil_ ? 0.0f : desiredSpeed(c), zebra);
  if (settings_.careful) {
    // Whatever the path says (the car may stand askew to it after backing up): someone right at the
    // nose stops it, someone near it makes it crawl, slower than a car can hurt anyone.
    bool walksIntoUs = false;
    float person = personAhead(world, c, &walksIntoUs);
    // On the way over a zebra the car goes on: a crawl there would let those about to cross walk into it.
    if (person < 1.2f) {
      want = 0.0f;
    } else if (person < 8.0f && !zebraUnderway()) {
      want = std::min(want, 0.8f);
    }
    if (walksIntoUs && c.speed < 0.5f && !peopleClose(world, c, true)) {
      reverseFor_ = 3.0f;
      startReverse(c, "making way for someone walking into the taxi", 2.0);
      return;
    }
  }
  float blockedAt = 1e9f;
  if (obstacle_.kind != Kind::None) {
    float room = obstacle_.distance - clearanceFor(obstacle_.kind).gap;
    blockedAt = room <= 0.0f ? 0.0f : std::sqrt(2.0f * settings_.brakeDecel * room);
    want = std::min(want, blockedAt);
  }

  float lookahead = std::clamp(2.5f + 0.45f * std::abs(c.forwardSpeed), 4.5f, 14.0f);
  float steer = steerTowards(c, path.pointAt(s_ + lookahead + c.rearAxle), false);
  in.steering = steer;
  lastSteer_ = steer;
  // Setting off slowly (after a stop, a shove or backing up) the car may stand askew to its way, with
  // the open quay or a pit where its steering takes it: never over the edge. Back off and try again.
  // (At speed the car is on its path, which keeps to the roads; a longer look would see the harbour
  // beyond every bend along the quay.)
  if (settings_.careful && c.forwardSpeed < 2.5f && dropAhead(world, c, false, 1.5f, steer)) {
    want = 0.0f;
    if (c.speed < 0.3f && now_ >= holdUntil_) {
      setSpeed(c, 0.0f);
      reverseFor_ = 3.0f;
      startReverse(c, "the ground falls away ahead", 0.5);
      return;
    }
  }
  setSpeed(c, want);

  // At the goal.
  float left = plan_.stopAt - s_;
  if (left < 0.6f && c.speed < 0.3f) {
    if (!goal_.park) {
      state_ = State::Arrived;
      return;
    }
    // A spot that takes the car freezes it within a frame or two; one that does not, within a second and
    // a half, is tried again from the start of the run.
    if (standingSince_ < 0.0) standingSince_ = now_;
    state_ = State::Arrived;
    if (now_ - standingSince_ > 1.5) {
      standingSince_ = -1.0;
      ++parkAttempts_;
      if (parkAttempts_ >= 4) {
        trouble_ = str("the spot did not take the car after ", parkAttempts_, " tries");
        state_ = State::Stuck;
      }
      mode_ = Mode::BackOut;
      modeSince_ = now_;
      modeStart_ = c.position;
      eng::Log::info("autopilot: the spot did not take the taxi; backing out to try again");
    }
    return;
  }
  standingSince_ = -1.0;

  // Pushing without moving: something the scan does not see (a wall, a kerb, a car's side).
  if (in.throttle > 0.3f && c.speed < 0.3f) {
    if (slowSince_ < 0.0) slowSince_ = now_;
    if (now_ - slowSince_ > 2.0) {
      slowSince_ = -1.0;
      startReverse(c, "pushing without moving", 0.5);
      return;
    }
  } else {
    slowSince_ = -1.0;
  }
  // Waiting long behind something that stands: back off a little (a car that waits for us to leave its
  // path can then go), then try again.
  if (obstacle_.kind != Kind::None && blockedAt < 0.3f && c.speed < 0.3f && now_ >= holdUntil_) {
    if (blockedSince_ < 0.0) blockedSince_ = now_;
    const double waited = now_ - blockedSince_;
    if (obstacle_.kind == Kind::Car && !obstacle_.moving && waited > 2.0 && inWatchOf(world, c, obstacle_)) {
      // The car waits for the taxi to leave its path while the taxi waits for it: back off out of its
      // watch and let it go first.
      blockedSince_ = -1.0;
      reverseFor_ = 7.0f;
      startReverse(c, str("in the way of ", obstacle_.name, ", which waits for the taxi").c_str(), 3.0);
      return;
    }
    if (obstacle_.kind == Kind::Car && !obstacle_.moving && waited > 8.0 && overtake(world, c)) {
      blockedSince_ = -1.0;
      return;
    }
    double patience = obstacle_.kind == Kind::Pedestrian ? 20.0 : 16.0;
    if (waited > patience) {
      blockedSince_ = -1.0;
      startReverse(c,
                   str("waiting behind ", toString(obstacle_.kind), " ", obstacle_.name, " ",
                       eng::fixed(obstacle_.distance, 1), " m ahead")
                       .c_str(),
                   4.0);
      return;
    }
  } else {
    blockedSince_ = -1.0;
  }
}

void AutopilotDriver::reverse(eng::World& world, const Car& c) {
  eng::DrivingInput& in = eng::DrivingInput::shared();
  float backed = glm::length(ground(c.position - modeStart_));
  bool done = backed > reverseFor_ || now_ - modeSince_ > 1.0 + reverseFor_ * 0.6 ||
              frontBlocked(world, c, true, 1.0f) || peopleClose(world, c, true) ||
              dropAhead(world, c, true, 1.5f);
  if (done) {
    hold();
    if (std::abs(c.forwardSpeed) < 0.3f) {
      mode_ = Mode::Follow;
      slowSince_ = blockedSince_ = -1.0;
      // Give whatever held the taxi up a moment to move off before trying again.
      holdUntil_ = now_ + pauseAfterReverse_;
      reverseFor_ = 3.5f;
      if (replanAfterReverse_) {
        replanAfterReverse_ = false;
        needPlan_ = true;
      }
    }
    return;
  }
  in.throttle = 0.0f;
  in.handBrake = false;
  in.steering = std::clamp(reverseSteer_, -1.0f, 1.0f);
  // Brakes while still rolling forward, then backs up slowly.
  in.reverse = c.forwardSpeed < -kBackingSpeed ? 0.0f : 0.6f;
}

void AutopilotDriver::backOut(eng::World& world, const Car& c) {
  // Straight back along the spot's line, well out of it, then a fresh approach from there.
  eng::DrivingInput& in = eng::DrivingInput::shared();
  const glm::vec3 h = flatUnit(goal_.heading);
  const float behind = -glm::dot(c.position - goal_.spot, h);
  const bool out =
      plan_.fromLane ? s_ <= plan_.approachFrom - 8.0f : behind >= RoutePlanner::kApproachRun + 2.0f;
  if (out || now_ - modeSince_ > 15.0 || frontBlocked(world, c, true, 1.0f) || peopleClose(world, c, true) ||
      dropAhead(world, c, true, 1.5f)) {
    hold();
    if (std::abs(c.forwardSpeed) < 0.3f) {
      mode_ = Mode::Follow;
      standingSince_ = -1.0;
      needPlan_ = true;
    }
    return;
  }
  in.throttle = 0.0f;
  in.handBrake = false;
  in.steering = steerTowards(
      c, plan_.fromLane ? plan_.path.pointAt(s_ - 5.0f) : goal_.spot - h * (behind + 5.0f), true);
  in.reverse = c.forwardSpeed < -kBackingSpeed ? 0.0f : 0.5f;
}

bool AutopilotDriver::inWatchOf(eng::World& world, const Car& c, const Obstacle& obstacle) const {
  auto* physics = world.findSystem<eng::PhysicsWorld>();
  eng::Collider* col = obstacle.collider.get();
  eng::RigidBody* body = col ? col->attachedRigidBody() : nullptr;
  if (!physics || !body) return false;
  const eng::Transform& t = c.object->transform();
  eng::QueryFilter filter;
  filter.mask = eng::kQueryTriggers;
  float length = front_ - rear_;
  for (eng::Collider* v :
       physics->overlapBox(t.transformPoint(glm::vec3(0.0f, 0.9f, (front_ + rear_) * 0.5f)),
                           glm::vec3(halfWidth_, 0.6f, length * 0.5f), t.rotation(), filter))
    if (v->attachedRigidBody() == body) return true;
  return false;
}

bool AutopilotDriver::overtake(eng::World& world, const Car& c) {
  const RoutePath& path = plan_.path;
  const Obstacle& o = obstacle_;
  // Round it on the left, back into the lane well past it; never across the run into a spot.
  const float from = std::max(s_ + 1.0f, o.sMin - 9.0f);
  const float to = o.sMax + 9.0f;
  if (goal_.park && to > plan_.approachFrom - 2.0f) return false;
  if (to > plan_.stopAt - 2.0f) return false;
  const float shift = -(o.sideMin - halfWidth_ - 0.9f);  // metres to the left of the path
  if (shift <= 0.0f || shift > 6.5f) return false;

  std::vector<glm::vec3> points = path.between(0.0f, from);
  for (float s = o.sMin - 3.0f; s <= o.sMax + 3.0f; s += 1.5f)
    points.push_back(path.pointAt(s) - rightOf(path.directionAt(s)) * shift);
  for (const glm::vec3& p : path.between(to, path.length())) points.push_back(p);
  RoutePath around(points);
  if (around.empty()) return false;

  // The way round must be free of everything the driver stops for, and of walls.
  auto* physics = world.findSystem<eng::PhysicsWorld>();
  if (!physics) return false;
  RoutePath kept = plan_.path;
  plan_.path = around;
  Obstacle next = scan(world, c);
  plan_.path = kept;
  if (next.kind != Kind::None && next.sMin < o.sMax + 6.0f) return false;
  // Walls, parked cars and the like along the way round, as wide as the car and clear of kerbs.
  eng::QueryFilter filter;
  filter.mask = eng::kQueryStatic;
  for (float s = from; s < to; s += 1.5f) {
    glm::vec3 d = around.directionAt(s);
    glm::quat turn = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0.0f, 1.0f, 0.0f));
    glm::vec3 at = around.pointAt(s) + glm::vec3(0.0f, c.position.y + 1.2f - around.pointAt(s).y, 0.0f);
    if (!physics->overlapBox(at, glm::vec3(halfWidth_ + 0.3f, 0.8f, 1.0f), turn, filter).empty())
      return false;
    // Nor over the edge of a quay or a bridge: the way round beside the harbour may run out of road.
    const glm::vec3 side = rightOf(d) * (halfWidth_ + 0.3f);
    for (const glm::vec3& p : {around.pointAt(s) - side, around.pointAt(s) + side})
      if (noGround(*physics, p, c.position.y)) return false;
  }

  const float grew = around.length() - path.length();
  plan_.path = around;
  plan_.stopAt += grew;
  plan_.approachFrom += grew;
  planner_.mark(plan_);
  zebraGo_ = -1.0f;
  eng::Log::info(str("autopilot: overtaking ", o.name, " on the left"));
  return true;
}

float AutopilotDriver::personAhead(eng::World& world, const Car& c, bool* threat) const {
  if (threat) *threat = false;
  auto* physics = world.findSystem<eng::PhysicsWorld>();
  if (!physics) return 1e9f;
  const eng::Transform& t = c.object->transform();
  const float from = front_ - 1.0f, to = front_ + 8.0f;
  eng::QueryFilter filter;
  filter.mask = eng::kQueryAll;
  filter.ignoreBody = c.body;
  float nearest = 1e9f;
  std::vector<glm::vec3> points;
  float radius = 0.0f;
  for (eng::Collider* col :
       physics->overlapBox(t.transformPoint(glm::vec3(0.0f, 1.0f, (from + to) * 0.5f)),
                           glm::vec3(halfWidth_ + 1.2f, 0.9f, (to - from) * 0.5f), t.rotation(), filter)) {
    Kind k = classify(*col);
    if (k != Kind::Pedestrian && k != Kind::Person) continue;
    if (col->object().transform().isChildOf(t)) continue;  // riders
    footprint(*col, points, radius);
    glm::vec3 velocity(0.0f);
    if (eng::RigidBody* b = col->attachedRigidBody()) velocity = b->velocity();
    velocity.y = 0.0f;
    for (const glm::vec3& p : points) {
      glm::vec3 local = t.inverseTransformPoint(p);
      float gap = local.z - radius - front_;
      // Off to the side it only slows the car; in line with it, the gap counts.
      if (std::abs(local.x) - radius > halfWidth_ + 0.4f) gap = std::max(gap, 1.2f);
      nearest = std::min(nearest, std::max(0.0f, gap));
      // Walking into the car's side or nose within two seconds: a walker shoves a standing car along
      // with it, which counts as being hit; the car had better make way.
      if (threat && glm::length(velocity) > 0.2f)
        for (float ahead : {0.5f, 1.0f, 1.5f, 2.0f}) {
          glm::vec3 q = t.inverseTransformPoint(p + velocity * ahead);
          if (std::abs(q.x) - radius < halfWidth_ + 0.3f && q.z - radius < front_ + 0.3f && q.z > 0.0f)
            *threat = true;
        }
    }
  }
  return nearest;
}

float AutopilotDriver::zebraSpeed(eng::World& world, const Car& c) {
  const float nose = s_ + front_;
  const float v = std::max(0.0f, c.forwardSpeed);
  // Backed away from the zebra it had set off over: it looks again before it goes.
  if (zebraGo_ >= 0.0f && nose < zebraGo_ - kZebraGap - 1.5f) zebraGo_ = -1.0f;
  for (const RoutePlan::Span& z : plan_.zebras) {
    if (s_ + rear_ > z.to + 1.0f) continue;  // over it
    if (nose >= z.from) continue;            // on the stripes: on its way over
    // The car waits with its nose a little short of the stripes, clear of anyone walking on them.
    const float line = z.from - kZebraGap;
    if (line - nose > 40.0f) break;
    // Something ahead (a car, say) that would stop it before its tail is over: it would stand on the
    // stripes, in the way of whoever comes next. It stays short of them while anyone is near. The
    // scan may lose sight of a car for a frame: the last second counts.
    if (obstacle_.kind != Kind::None && obstacle_.kind != Kind::Pedestrian &&
        obstacle_.kind != Kind::Person &&
        obstacle_.distance < z.to + 1.0f - nose + (front_ - rear_) + clearanceFor(obstacle_.kind).gap)
      noRoomAt_ = now_;
    const bool noRoom = noRoomAt_ >= 0.0 && now_ - noRoomAt_ < 1.0;
    const bool busy =
        zebraBusy(world, c, z.from, z.to, false) || (noRoom && zebraBusy(world, c, z.from, z.to, true));
    if (!busy) {
      if (nose > line - 0.5f) zebraGo_ = z.from;  // free: over it now
      continue;
    }
    if (std::abs(zebraGo_ - z.from) < 0.5f) zebraGo_ = -1.0f;  // not any more
    // Too close to stop before the stripes even braking hard: go on over rather than stop on them.
    if (v * v > 2.0f * kHardBrake * std::max(0.0f, z.from - nose)) {
      zebraGo_ = z.from;
      continue;
    }
    const float room = std::max(line, z.from - 0.3f) - nose;
    return room <= 0.05f ? 0.0f : std::sqrt(2.0f * settings_.brakeDecel * room);
  }
  return 1e9f;
}

const RoutePlan::Span* AutopilotDriver::zebraUnderway() const {
  for (const RoutePlan::Span& z : plan_.zebras)
    if (s_ + rear_ <= z.to + 1.0f && (s_ + front_ >= z.from || std::abs(zebraGo_ - z.from) < 0.5f)) return &z;
  return nullptr;
}

bool AutopilotDriver::zebraBusy(eng::World& world, const Car& c, float from, float to, bool held) const {
  auto* physics = world.findSystem<eng::PhysicsWorld>();
  if (!physics) return false;
  const RoutePath& path = plan_.path;
  // How long until the car's tail is over the far edge, if it goes on (or sets off) with a modest pull,
  // and a second and a half more: whoever is in its way within that time must cross first.
  const float v = std::max(0.0f, c.forwardSpeed);
  const float d = std::max(0.0f, to + 1.0f - (s_ + rear_));
  const float pull = 1.5f;
  const float horizon = (std::sqrt(v * v + 2.0f * pull * d) - v) / pull + 1.5f;
  const float band = halfWidth_ + clearanceFor(Kind::Pedestrian).side;
  // Everyone who could walk into the car's way in that time, at a brisk walk; held up on the stripes it
  // could stand there any time, and anyone on the crossing or at either end of it may step into its way
  // meanwhile (people turn round, and come back).
  const float reach = held ? kZebraReach : band + 2.0f * horizon;
  const glm::vec3 mid = path.pointAt((from + to) * 0.5f);
  const float half = (to - from) * 0.5f + reach;
  eng::QueryFilter filter;
  filter.mask = eng::kQueryAll;
  filter.ignoreBody = c.body;
  std::vector<glm::vec3> points;
  float radius = 0.0f;
  const eng::Transform& self = c.object->transform();
  for (eng::Collider* col :
       physics->overlapBox(mid + glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(half, 1.5f, half),
                           glm::quat(1.0f, 0.0f, 0.0f, 0.0f), filter)) {
    Kind k = classify(*col);
    if (k != Kind::Pedestrian && k != Kind::Person) continue;
    if (col->object().transform().isChildOf(self)) continue;  // riders
    footprint(*col, points, radius);
    glm::vec3 velocity(0.0f);
    if (eng::RigidBody* b = col->attachedRigidBody()) velocity = b->velocity();
    velocity.y = 0.0f;
    for (const glm::vec3& p : points) {
      if (held) {
        float lateral = 0.0f;
        const float s = path.project(p, from - 2.0f, to + 2.0f, &lateral);
        if (s >= from - 1.0f && s <= to + 1.0f && std::abs(lateral) - radius < reach) return true;
        continue;
      }
      for (float t = 0.0f; t <= horizon; t += 0.25f) {
        float lateral = 0.0f;
        const float s = path.project(p + velocity * t, from - 2.0f, to + 2.0f, &lateral);
        if (s >= from - 1.0f && s <= to + 1.0f && std::abs(lateral) - radius < band) return true;
        if (glm::length(velocity) < 0.05f) break;  // standing: where it is now is all there is
      }
    }
  }
  return false;
}

bool AutopilotDriver::peopleClose(eng::World& world, const Car& c, bool backwards) const {
  auto* physics = world.findSystem<eng::PhysicsWorld>();
  if (!physics) return false;
  const eng::Transform& t = c.object->transform();
  float end = backwards ? rear_ - 2.0f : front_ + 2.0f;
  eng::QueryFilter filter;
  filter.mask = eng::kQueryAll;
  filter.ignoreBody = c.body;
  for (eng::Collider* col :
       physics->overlapBox(t.transformPoint(glm::vec3(0.0f, 1.0f, end)),
                           glm::vec3(halfWidth_ + 1.0f, 0.9f, 2.5f), t.rotation(), filter)) {
    Kind k = classify(*col);
    if (k == Kind::Pedestrian || k == Kind::Person) return true;
  }
  return false;
}

void AutopilotDriver::turnAround(eng::World& world, const Car& c) {
  eng::DrivingInput& in = eng::DrivingInput::shared();
  glm::vec3 to = flatUnit(plan_.path.pointAt(s_ + 8.0f) - c.position);
  float side = glm::dot(to, rightOf(c.forward));
  if (glm::dot(to, c.forward) > 0.7f) {
    hold();
    mode_ = Mode::Follow;
    return;
  }
  float lock = side >= 0.0f ? 1.0f : -1.0f;
  in.handBrake = false;
  if (peopleClose(world, c, turnPhase_ == 1)) {
    // Someone on the sidewalk the turn sweeps over: wait for them.
    setSpeed(c, 0.0f);
    modeSince_ = now_;
    return;
  }
  // Room to stop short of an open quay or a pit, at the speed the car has (a shove can leave it rolling).
  const float roll = std::abs(c.forwardSpeed);
  const float stopIn = 1.2f + roll * roll / (2.0f * settings_.brakeDecel);
  if (turnPhase_ == 0) {
    // Forward on full lock towards the way, until something is close ahead.
    if (frontBlocked(world, c, false, 1.5f) || dropAhead(world, c, false, stopIn, lock) ||
        now_ - modeSince_ > 6.0) {
      turnPhase_ = 1;
      modeSince_ = now_;
      hold();
      return;
    }
    in.steering = lock;
    in.reverse = 0.0f;
    in.throttle = c.forwardSpeed > 1.8f ? 0.0f : 0.35f;
  } else {
    // Back on the other lock, then forward again.
    if (frontBlocked(world, c, true, 1.2f) || dropAhead(world, c, true, stopIn) || now_ - modeSince_ > 3.0) {
      turnPhase_ = 0;
      modeSince_ = now_;
      hold();
      return;
    }
    in.steering = -lock;
    if (c.forwardSpeed > 0.3f) {
      setSpeed(c, 0.0f);  // still rolling on from the forward swing: full brakes first
    } else {
      in.throttle = 0.0f;
      in.reverse = c.forwardSpeed < -kBackingSpeed ? 0.0f : 0.5f;
    }
  }
}

}  // namespace autopilot
