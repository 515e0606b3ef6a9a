// The level scene as the city builder writes it: how long it takes to load (the file parsed, its objects
// built and checked, the scene brought to life with its navigation mesh), and the cost of a headless
// frame, as the game has it (the taxi waiting in its zone) and with every activity zone's city life
// moving at once. "allocs" counts the heap allocations of a frame: the aim is none once the scene has
// settled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "city/TrafficActive.h"
#include "engine/core/World.h"
#include "engine/motion/NavigationSystem.h"
#include "engine/motion/PathMover.h"
#include "engine/scene/SceneLoader.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

// Every allocation of the program passes here (glibc's malloc family, which operator new and Bullet
// use too), so that a frame can be charged with its own.
std::atomic<long> g_allocations{0};

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  *out = __libc_memalign(alignment, size);
  return *out ? 0 : 12;  // ENOMEM
}
}

namespace {

// Runs the frames of the benchmark loop and reports their allocations per frame.
void countedFrames(benchmark::State& state, test::TestWorld& w) {
  const long before = g_allocations.load();
  for (auto _ : state) w.frames(1);
  state.counters["allocs"] = static_cast<double>(g_allocations.load() - before) /
                             static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

std::string levelText() {
  std::ifstream in(std::string(CURBSIDE_CONTENT_DIR) + "/scenes/GamePlay.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void BM_LevelSceneParse(benchmark::State& state) {
  std::string text = levelText();
  for (auto _ : state) {
    nlohmann::json doc;
    std::string error;
    benchmark::DoNotOptimize(eng::SceneLoader::parse(text, doc, error));
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_LevelSceneParse)->Unit(benchmark::kMillisecond);

// Parsed and every object, component and reference built and checked, not yet live.
void BM_LevelSceneBuild(benchmark::State& state) {
  std::string text = levelText();
  test::TestWorld w;
  size_t objects = 0;
  for (auto _ : state) {
    auto staged = eng::SceneLoader::stageText(w.world(), text, "scenes/GamePlay.json");
    if (!staged.ok()) {
      state.SkipWithError(staged.errors.front().c_str());
      return;
    }
    state.PauseTiming();
    objects = 0;
    std::vector<const eng::Transform*> todo;
    for (eng::SceneObject* r : staged.roots) todo.push_back(&r->transform());
    while (!todo.empty()) {
      const eng::Transform* t = todo.back();
      todo.pop_back();
      ++objects;
      for (const eng::Transform* c : t->children()) todo.push_back(c);
    }
    w->discardStaged(staged.roots);
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LevelSceneBuild)->Unit(benchmark::kMillisecond);

// The whole load as the game does it, into a fresh world each time: parse, build, wake, physics and the
// navigation mesh; "navMs" is the mesh's share.
void BM_LevelSceneLoad(benchmark::State& state) {
  double navMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<test::TestWorld>();
    game::Constants::level = 0;
    state.ResumeTiming();
    if (!w->loadScene("GamePlay")) {
      state.SkipWithError("GamePlay did not load");
      return;
    }
    w->frames(1);
    state.PauseTiming();
    navMs = (*w)->system<eng::NavigationSystem>().lastBuild().milliseconds;
    w.reset();
    state.ResumeTiming();
  }
  state.counters["navMs"] = navMs;
}
BENCHMARK(BM_LevelSceneLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first level as it starts: the taxi standing in its zone, that zone's life moving.
void BM_LevelFrameTaxiWaiting(benchmark::State& state) {
  test::TestWorld w;
  game::Constants::level = 0;
  if (!w.loadScene("GamePlay")) {
    state.SkipWithError("GamePlay did not load");
    return;
  }
  w.seconds(10);
  countedFrames(state, w);
}
BENCHMARK(BM_LevelFrameTaxiWaiting)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Every zone's cars and people moving, and the free-driving cars, with the taxi standing at its start.
void BM_LevelFrameAllCityLife(benchmark::State& state) {
  test::TestWorld w;
  game::Constants::level = 0;
  if (!w.loadScene("GamePlay")) {
    state.SkipWithError("GamePlay did not load");
    return;
  }
  w.seconds(4);
  for (game::TrafficActive* zone : w->findAll<game::TrafficActive>()) zone->Env_enable();
  w.frames(60);
  int moving = 0;
  for (eng::PathMover* m : w->findAll<eng::PathMover>()) moving += m->isMoving() && !m->isPaused();
  countedFrames(state, w);
  state.counters["movers"] = moving;
}
BENCHMARK(BM_LevelFrameAllCityLife)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
