// Engine overhead: the frame loop with many updating components, many routines and scheduled calls, and
// loading a large scene file.
#include <benchmark/benchmark.h>

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

namespace {

// The smallest component that still does something in each of the three ways measured here: a
// per-frame update, a routine that waits, and a method called by name.
class Spinner : public eng::Component {
 public:
  float angle = 0;
  void update() override { angle += 1.0f; }
  void Ping() { ++pings; }
  int pings = 0;
  // The routine has no end, so the number of waiting routines stays constant while frames are
  // timed.
  eng::Routine Loop() {
    for (;;) co_await eng::wait(0.25);
  }
  // Publishes Ping under the name that scheduleRepeating is given below; the two strings must
  // agree.
  static void describe(eng::Type<Spinner>& t) { t.op("Ping", &Spinner::Ping); }
};

// For one object without components the result is {"objects": [{"name": "O0", "position": [1, 2,
// 3]}]}. A count of zero gives an empty list, still valid JSON.
std::string sceneWith(int objects, bool withComponents) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < objects; ++i) {
    if (i) s += ",";
    s += R"({"name": "O)" + std::to_string(i) + R"(", "position": [1, 2, 3])";
    if (withComponents) s += R"(, "components": [{"type": "Spinner"}])";
    s += "}";
  }
  return s + "]}";
}

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  // Has to come before the load, since the scene text names the type. Each benchmark registers it
  // for itself because a filter may run just one of them.
  eng::Registrar<Spinner>::add("Spinner");
  test::TestWorld w;
  w.load(sceneWith(static_cast<int>(state.range(0)), true));
  // Keeps the work of the first frames out of the timing.
  w.frames(2);
  for (auto _ : state) w.frames(1);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
  eng::Registrar<Spinner>::add("Spinner");
  test::TestWorld w;
  w.load(sceneWith(static_cast<int>(state.range(0)), true));
  // All routines start at the same moment and so wake in the same frame; the reported mean blends
  // many light frames with a few heavy ones.
  for (auto* s : w->findAll<Spinner>()) s->startRoutine(s->Loop());
  w.frames(2);
  // Each frame checks every routine; every 15th frame all of them resume.
  for (auto _ : state) w.frames(1);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithScheduledCalls(benchmark::State& state) {
  eng::Registrar<Spinner>::add("Spinner");
  test::TestWorld w;
  w.load(sceneWith(static_cast<int>(state.range(0)), true));
  // The calls are likewise in step: half a second is 30 frames, and all of them come due together.
  for (auto* s : w->findAll<Spinner>()) s->scheduleRepeating("Ping", 0.5f, 0.5f);
  w.frames(2);
  for (auto _ : state) w.frames(1);
}
BENCHMARK(BM_FrameWithScheduledCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_LoadLargeScene(benchmark::State& state) {
  eng::Registrar<Spinner>::add("Spinner");
  test::TempDir content;
  // The file name is what loadNow asks for below. The directory is declared before the world, so
  // it is removed only after the world is gone.
  content.write("scenes/Big.json", sceneWith(static_cast<int>(state.range(0)), false));
  test::TestWorld w(test::withContent(content.path()));
  for (auto _ : state) w->scenes().loadNow("Big");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadLargeScene)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
