// Physics cost per step: kinematic movers (traffic) each carrying a watch volume, one car driving through a
// city of static boxes, twenty cars, and a frame of a few hundred movers plus the player's car.
//
// Aims: 1,000 movers with watch volumes at most 0.15 ms a step; twenty cars in the city of 2,000 boxes
// at half the cost they had before trigger pairs skipped the narrow phase.
//
//   build-NAME/bench/bench_physics --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "support/TestWorld.h"

namespace {

constexpr float kHalfCity = 1000.0f;  // a 2 km square
constexpr float kStep = 1.0f / 60.0f;

std::string num(float v) {
  return std::to_string(v);
}

// Traffic: a kinematic car body with a solid box and a watch volume ahead of it, clear of the road
// surface (a volume that touches the ground mesh is a pair to test every step). Half the cars run along
// x, half along z, on 100 lanes each way (20 m apart, the two sets offset by 10 m), evenly spaced and
// staggered per lane; cars meet where lanes cross.
std::string moverObjects(int count) {
  std::string s;
  int perLane = (count / 2 + 99) / 100;
  float spacing = 2.0f * kHalfCity / static_cast<float>(perLane);
  for (int i = 0; i < count; ++i) {
    bool alongX = i % 2 == 0;
    int lane = (i / 2) % 100, slot = (i / 2) / 100;
    float across = -kHalfCity + 20.0f * static_cast<float>(lane) + (alongX ? 10.0f : 0.0f);
    float along = -kHalfCity + spacing * static_cast<float>(slot) + 7.3f * static_cast<float>(lane);
    float x = alongX ? along : across, z = alongX ? across : along;
    if (!s.empty()) s += ",";
    s +=
        R"({"name": "Car)" + std::to_string(i) + R"(", "tag": "car", "position": [)" + num(x) + ", 0.75, " +
        num(z) + R"(], "rotation": [0, )" + (alongX ? "90" : "0") +
        R"(, 0], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [2, 1.5, 4]}],
         "children": [{"name": "Watch", "position": [0, 0.35, 4],
                       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 5]}]}]})";
  }
  return s;
}

std::string cityObjects(int boxes) {
  // Blocks of 20 m on a square grid (45 x 45 for 2,000), streets of about 24 m between them.
  std::string s = R"({"name": "Ground", "components": [{"type": "MeshCollider", "plane": [2000, 2000]}]})";
  int side = 1;
  while (side * side < boxes) ++side;
  float pitch = 2.0f * kHalfCity / static_cast<float>(side);
  for (int i = 0; i < boxes; ++i) {
    float x = -kHalfCity + pitch * (static_cast<float>(i % side) + 0.5f);
    float z = -kHalfCity + pitch * (static_cast<float>(i / side) + 0.5f);
    s += R"(, {"name": "Block)" + std::to_string(i) + R"(", "position": [)" + num(x) + ", 10, " + num(z) +
         R"(], "components": [{"type": "BoxCollider", "size": [20, 20, 20]}]})";
  }
  return s;
}

// Cars start in the streets between the blocks (see cityObjects), facing along them.
std::string carObjects(int count) {
  std::string s;
  float pitch = 2.0f * kHalfCity / 45.0f;
  for (int i = 0; i < count; ++i) {
    float x = -kHalfCity + pitch * static_cast<float>(1 + i % 40);
    float z = -kHalfCity + 5.0f + 60.0f * static_cast<float>(i / 40);
    if (!s.empty()) s += ",";
    s += R"({"name": "Taxi)" + std::to_string(i) + R"(", "tag": "Taxi", "position": [)" + num(x) +
         ", 0.05, " + num(z) +
         R"(], "components": [{"type": "RigidBody", "mass": 1200}, {"type": "VehicleController"}],
         "children": [{"name": "Shell", "tag": "Taxi",
                       "components": [{"type": "BoxCollider", "center": [0, 0.85, 0], "size": [1.7, 1.0, 4.2]}]}]})";
  }
  return s;
}

struct Traffic {
  std::vector<eng::Transform*> cars;
  std::vector<glm::vec3> heading;

  void collect(test::TestWorld& w, int count) {
    for (int i = 0; i < count; ++i) {
      eng::Transform& t = w.object("/Car" + std::to_string(i)).transform();
      cars.push_back(&t);
      heading.push_back(t.forward() * 12.0f);  // about 43 km/h
    }
  }
  // What path movers do each frame: move every car along its lane, wrapping at the city's edge.
  void move() {
    for (size_t i = 0; i < cars.size(); ++i) {
      glm::vec3 p = cars[i]->position() + heading[i] * kStep;
      if (p.x > kHalfCity) p.x -= 2 * kHalfCity;
      if (p.z > kHalfCity) p.z -= 2 * kHalfCity;
      cars[i]->setPosition(p);
    }
  }
};

// The player's cars, put back where they started every ten seconds so that they stay in the city.
struct Drivers {
  std::vector<eng::Transform*> cars;
  std::vector<glm::vec3> start;
  int steps = 0;

  void collect(test::TestWorld& w, int count) {
    for (int i = 0; i < count; ++i) {
      eng::Transform& t = w.object("/Taxi" + std::to_string(i)).transform();
      cars.push_back(&t);
      start.push_back(t.position());
    }
  }
  void tick() {
    if (++steps % 600 != 0) return;
    for (size_t i = 0; i < cars.size(); ++i) {
      cars[i]->setPose(start[i], glm::quat(1, 0, 0, 0));
      cars[i]->object().getComponent<eng::RigidBody>()->setVelocity(glm::vec3(0.0f));
    }
  }
};

template <class F>
double timed(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One physics step (poses in, simulation, events out) with N moving traffic cars.
void BM_StepWithKinematicMovers(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  test::TestWorld w;
  w.load("{\"objects\": [" + moverObjects(n) + "]}");
  Traffic traffic;
  traffic.collect(w, n);
  auto& physics = w->system<eng::PhysicsWorld>();
  for (int i = 0; i < 60; ++i) {
    traffic.move();
    physics.fixedStep(kStep);
  }
  for (auto _ : state) {
    traffic.move();
    state.SetIterationTime(timed([&] { physics.fixedStep(kStep); }));
  }
  state.counters["triggerPairs"] = physics.stats().triggerPairs;
}
BENCHMARK(BM_StepWithKinematicMovers)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One physics step of cars driving (throttle, some steering) through a city of static blocks.
void BM_StepWithCarsInCity(benchmark::State& state) {
  int cars = static_cast<int>(state.range(0));
  test::TestWorld w;
  w.load("{\"objects\": [" + cityObjects(2000) + ", " + carObjects(cars) + "]}");
  auto& physics = w->system<eng::PhysicsWorld>();
  Drivers drivers;
  drivers.collect(w, cars);
  auto& in = eng::DrivingInput::shared();
  in.reset();
  w.seconds(1);
  in.throttle = 0.6f;
  float fastest = 0.0f;
  for (auto _ : state) {
    drivers.tick();
    in.steering = (drivers.steps / 120) % 2 == 0 ? 0.05f : -0.05f;  // weaving a little along the street
    state.SetIterationTime(timed([&] { physics.fixedStep(kStep); }));
    fastest = std::max(fastest, w.get<eng::VehicleController>("/Taxi0").speedKmh());
  }
  in.reset();
  state.counters["topKmh"] = fastest;
}
BENCHMARK(BM_StepWithCarsInCity)->Arg(1)->Arg(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A whole frame of the world with N traffic cars moved by code and the player's car driving in the city.
void BM_FrameWithTrafficAndPlayerCar(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  test::TestWorld w;
  w.load("{\"objects\": [" + cityObjects(2000) + ", " + carObjects(1) + ", " + moverObjects(n) + "]}");
  Traffic traffic;
  traffic.collect(w, n);
  Drivers drivers;
  drivers.collect(w, 1);
  auto& physics = w->system<eng::PhysicsWorld>();
  auto& in = eng::DrivingInput::shared();
  in.reset();
  w.seconds(1);
  in.throttle = 0.6f;
  double physicsTime = 0;
  for (auto _ : state) {
    drivers.tick();
    traffic.move();
    physicsTime += timed([&] { physics.fixedStep(kStep); });
    w->setTimeScale(0);  // the frame below runs everything but physics, which just ran
    w.frames(1);
    w->setTimeScale(1);
  }
  in.reset();
  state.counters["physicsUs"] =
      benchmark::Counter(physicsTime * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWithTrafficAndPlayerCar)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
