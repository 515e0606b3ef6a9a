#pragma once
// AutopilotDriver: drives one car the way a careful player would, through nothing but the shared driving
// inputs (eng::DrivingInput::shared()). Given a goal it plans a path (RoutePlanner), follows it with
// pure-pursuit steering and a speed that suits the bends ahead, keeps to the planned lane, slows and
// stops for people, cars and poles in its way, and brings the car to a stop at the goal. A parking goal
// is entered straight along its heading at walking pace; a car that stands in the spot without being
// taken (the game freezes a correctly parked taxi) backs out along its approach and tries again.
//
// Stuck (pushing without moving, or waiting behind something that never moves) it reverses a little and
// drives on; after several such tries in the same place it reports Stuck, and goes on trying until the
// caller helps (for example by pressing the reset button and calling replan()).
//
// Call frame() once before every world step. The driver keeps Refs only: a taxi or obstacle destroyed
// between frames is simply gone.
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "route/RoutePlanner.h"

namespace eng {
class World;
class SceneObject;
class RigidBody;
class VehicleController;
class Collider;
}  // namespace eng

namespace autopilot {

// The route folder's vocabulary is the autopilot's too.
using route::flatUnit;
using route::ground;
using route::rightOf;
using route::RouteGoal;
using route::RoutePath;
using route::RoutePlan;
using route::RoutePlanner;
using route::toString;
using route::ZebraCrossing;

class AutopilotDriver {
 public:
  enum class State {
    Idle,     // no goal: standing
    Driving,  // on the way (or waiting for the way to clear)
    Arrived,  // standing at the goal
    Frozen,   // the game holds the car (parked, or the phone rings): inputs are zero
    Stuck,    // tried to get free several times in the same place; still trying
  };

  struct Settings {
    float cruiseKmh = 50.0f;    // on open road (never above the car's own top speed)
    float parkKmh = 7.0f;       // on the straight run into a spot
    float lateralAccel = 3.2f;  // m/s^2 the bends are taken with
    float crossingKmh = 25.0f;  // through crossings, where cars may come from the side
    float brakeDecel = 3.0f;    // m/s^2 planned for slowing down (the car can do about twice that)
    // Off: stops for nothing and runs on through a goal that does not ask to stop (tests that drive into
    // trouble on purpose).
    bool careful = true;
  };
  void setSettings(const Settings& s) { settings_ = s; }
  const Settings& settings() const { return settings_; }

  // What stands in the way, for logs and for the caller.
  struct Obstacle {
    enum class Kind { None, Pedestrian, Person, Car, Pole, Water } kind = Kind::None;
    float distance = 0.0f;  // free road between the car's front and it, along the path
    std::string name;
    eng::Ref<eng::Collider> collider;
    bool moving = false;
    // Where its outline lies: along the path (arc lengths) and across it (metres right of the path).
    float sMin = 0.0f, sMax = 0.0f, sideMin = 0.0f, sideMax = 0.0f;
  };

  AutopilotDriver();
  explicit AutopilotDriver(Settings settings);

  // The car to drive: an object with a RigidBody and a VehicleController. Measures its size from its
  // solid colliders.
  void attach(eng::SceneObject& car);
  void detach();
  eng::SceneObject* car() const { return car_.get(); }

  void setPlanner(const RoutePlanner& planner) { planner_ = planner; }
  RoutePlanner& planner() { return planner_; }

  void setGoal(const RouteGoal& goal);
  void clearGoal();
  bool hasGoal() const { return hasGoal_; }
  const RouteGoal& goal() const { return goal_; }
  // Plans again from where the car is now (after it was moved, or when it strayed off the path).
  void replan();

  // Reads the car and the scene, decides, and writes the driving inputs for the coming frame.
  State frame(eng::World& world);
  State state() const { return state_; }

  const RoutePlan& plan() const { return plan_; }
  float progress() const { return s_; }  // arc length of the car on the path
  const Obstacle& obstacle() const { return obstacle_; }
  int parkAttempts() const { return parkAttempts_; }
  int recoveries() const { return recoveries_; }
  // Why the driver reports Stuck, in a few words.
  const std::string& trouble() const { return trouble_; }

 private:
  enum class Mode { Follow, Reverse, BackOut, TurnAround };
  struct Car;

  bool readCar(Car& c) const;
  void makePlan(eng::World& world, const Car& c);
  void follow(eng::World& world, const Car& c);
  void reverse(eng::World& world, const Car& c);
  void backOut(eng::World& world, const Car& c);
  void turnAround(eng::World& world, const Car& c);
  // Backs up a little, then stands `pause` seconds before driving on.
  void startReverse(const Car& c, const char* why, double pause);
  float steerTowards(const Car& c, glm::vec3 target, bool backwards) const;
  void setSpeed(const Car& c, float wantedMs);
  float desiredSpeed(const Car& c) const;
  Obstacle scan(eng::World& world, const Car& c);
  bool frontBlocked(eng::World& world, const Car& c, bool backwards, float within) const;
  // Whether the ground falls away (the river, the harbour, a building pit) within `within` metres beyond
  // the car's front (its rear when `backwards`), over its width and a little more; forwards along the arc
  // that the steering `steer` (-1..1) takes it. The quays have no railing, and water and pits lie below
  // the road, where neither the scan nor frontBlocked looks.
  bool dropAhead(eng::World& world, const Car& c, bool backwards, float within, float steer = 0.0f) const;
  // Whether the car stands in a trigger volume of the body that `obstacle` belongs to: a traffic car's
  // watch, which stops it for as long as the taxi is there.
  bool inWatchOf(eng::World& world, const Car& c, const Obstacle& obstacle) const;
  // Swings the path out to the left round a car that stands in the way, when the way round is clear.
  bool overtake(eng::World& world, const Car& c);
  // The gap to the nearest pedestrian or passenger in front of the car's nose, in the car's own frame
  // (someone off to the side counts as 1.2 m); very large when there is nobody.
  // `threat` (if given) says whether someone walks into the car's nose within two seconds.
  float personAhead(eng::World& world, const Car& c, bool* threat = nullptr) const;
  // The speed that lets the car stop short of the next zebra crossing that someone is on or about to step
  // on, or that a car just past it would hold the taxi on; very large when the way over it is free. Once
  // its nose is on the stripes, or it is too close to stop before them, the car goes on over: it never
  // stops on them for someone who is still only on their way.
  float zebraSpeed(eng::World& world, const Car& c);
  // The zebra the car is on its way over (nose on the stripes, or past its waiting line with the way
  // clear; tail not yet over it), if any.
  const RoutePlan::Span* zebraUnderway() const;
  // Whether anyone is on the car's way over the zebra at arc lengths [from, to], or will be before the
  // car is over it (`held`: before a car held up on it would be over it).
  bool zebraBusy(eng::World& world, const Car& c, float from, float to, bool held) const;
  // Whether a pedestrian or a passenger stands just ahead of the car (behind it, when backing up).
  bool peopleClose(eng::World& world, const Car& c, bool backwards) const;
  void hold();

  Settings settings_;
  RoutePlanner planner_;
  eng::Ref<eng::SceneObject> car_;
  // The car's size from its colliders: its front and rear ends along +z and its half width.
  float front_ = 2.1f, rear_ = -2.1f, halfWidth_ = 0.85f;

  bool hasGoal_ = false;
  bool needPlan_ = false;
  RouteGoal goal_;
  RoutePlan plan_;
  float s_ = 0.0f;
  State state_ = State::Idle;
  Mode mode_ = Mode::Follow;
  Obstacle obstacle_;
  std::string trouble_;

  // Timers and counters, in scaled game seconds.
  double now_ = 0.0;
  double slowSince_ = -1.0;      // pushing without getting anywhere since
  double blockedSince_ = -1.0;   // waiting behind an obstacle since
  double standingSince_ = -1.0;  // standing at a spot that did not take the car since
  double modeSince_ = 0.0;
  double holdUntil_ = -1.0;  // stands still until then
  double pauseAfterReverse_ = 0.0;
  float reverseFor_ = 3.5f;  // metres to back up
  bool replanAfterReverse_ = false;
  glm::vec3 modeStart_{0.0f};
  float reverseSteer_ = 0.0f;
  int turnPhase_ = 0;
  int recoveries_ = 0;  // in the same place
  glm::vec3 recoveryPlace_{0.0f};
  int parkAttempts_ = 0;
  float lastSteer_ = 0.0f;
  // The near edge (arc length) of the zebra the car has set off over; negative when none.
  float zebraGo_ = -1.0f;
  double noRoomAt_ = -1.0;  // when something ahead last left no room past a zebra
  // Where obstacles without a rigid body were last frame, to tell how they move.
  std::unordered_map<uint64_t, glm::vec3> seen_;
  double seenAt_ = -1.0;
};

const char* toString(AutopilotDriver::State s);
const char* toString(AutopilotDriver::Obstacle::Kind k);

}  // namespace autopilot
