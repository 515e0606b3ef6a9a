// Motion services at city scale: many cars walking looped paths with turning wheels, many animators, and
// many tweens, each measured as the whole frame they run in.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/motion/Animator.h"
#include "engine/motion/Tween.h"
#include "support/TestWorld.h"

namespace {

// `cars` cars, each with its own 8-point closed path and four wheels.
std::string trafficScene(int cars) {
  // Each car accounts for 14 objects: the path with its 8 points, and the car with its 4 wheels. A
  // run with 1,000 cars therefore holds 14,000.
  std::string s = R"({"objects": [)";
  for (int i = 0; i < cars; ++i) {
    std::string n = std::to_string(i);
    if (i) s += ",";
    s += R"({"name": "Path)" + n + R"(", "position": [)" + std::to_string(i * 3) +
         R"(, 0, 0], "components": [{"type": "PathContainer"}], "children": [)";
    // The points zigzag between x = 0 and x = 1 while z climbs by 10 to 70. The leg that closes
    // the loop is the long one, about 70 m from P7 back to P0.
    for (int p = 0; p < 8; ++p) {
      if (p) s += ",";
      s += R"({"name": "P)" + std::to_string(p) + R"(", "position": [)" + std::to_string(p % 2) + ", 0, " +
           std::to_string(p * 10) + "]}";
    }
    // Ends the path object and opens its car in the same list. The mover names the path from the
    // root, so the number must be the same in both.
    s += R"(]}, {"name": "Car)" + n + R"(", "components": [{"type": "PathMover", "path": "/Path)" + n +
         R"(", "speed": 6, "loopType": "loop", "moveOnStart": true}], "children": [)";
    for (int w = 0; w < 4; ++w) {
      if (w) s += ",";
      s += R"({"name": "W)" + std::to_string(w) +
           R"(", "components": [{"type": "WheelRotator", "rate": 360}]})";
    }
    s += "]}";
  }
  return s + "]}";
}

void BM_FrameWithPathTraffic(benchmark::State& state) {
  test::TestWorld w;
  w.load(trafficScene(static_cast<int>(state.range(0))));
  w.frames(2);
  for (auto _ : state) w.frames(1);
  // Items are cars, not objects, so the rate can be compared between the two sizes.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithPathTraffic)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithAnimators(benchmark::State& state) {
  test::TestWorld w;
  std::string s = R"({"objects": [)";
  for (int i = 0; i < state.range(0); ++i)
    s += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) +
         R"(", "components": [{"type": "Animator", "controller": "Passenger"}]})";
  w.load(s + "]}");
  // Looked up once, outside the timing; the pointers stay usable because the loop neither loads a
  // scene nor destroys anything.
  auto animators = w->findAll<eng::Animator>();
  w.frames(2);
  int frame = 0;
  // Each animator comes up every tenth frame, and the value differs from its last one: number 3
  // gets true in frame 3, false in frame 13 and true in frame 23. Every call is thus a real
  // change, and its cost is part of the measured time.
  for (auto _ : state) {
    // A tenth of them change a parameter each frame, as passengers and pedestrians do.
    for (size_t i = frame % 10; i < animators.size(); i += 10) animators[i]->setBool("Walk", frame % 20 < 10);
    ++frame;
    w.frames(1);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithAnimators)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTweens(benchmark::State& state) {
  test::TestWorld w;
  std::string s = R"({"objects": [)";
  // Bare objects without components, so the tweens are the main work that grows with the count.
  for (int i = 0; i < state.range(0); ++i)
    s += std::string(i ? "," : "") + R"({"name": "T)" + std::to_string(i) + "\"}";
  w.load(s + "]}");
  // The looping type keeps the tweens at work beyond their one second, which a timed run of many
  // frames can easily outlast.
  for (eng::SceneObject* o : w->roots())
    eng::Tween::moveBy(*o, {0, 0, 2}, 1.0f, eng::Ease::InOutSine, eng::Tween::LoopType::Yoyo);
  w.frames(2);
  for (auto _ : state) w.frames(1);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
