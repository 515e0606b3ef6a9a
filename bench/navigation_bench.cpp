// Navigation costs on a city-like road grid: building the navigation mesh for a grid about 2 km square,
// and one crowd update (route following, steering, avoidance, objects following) for 25, 100 and 500
// driving agents. Targets: the build well under 0.5 s; 25 agents under 0.5 ms per update.
//
//   build-nav/bench/bench_navigation
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/motion/NavAgent.h"
#include "engine/motion/NavMesh.h"
#include "engine/motion/NavigationSurface.h"
#include "engine/motion/NavigationSystem.h"
#include "support/TestWorld.h"

namespace {

// Straight roads `width` wide every `spacing` metres across a square `size` metres wide, each as one
// surface box (their crossings overlap, as road pieces of a generated city do).
std::string roadGrid(float size, float spacing, float width, const std::string& extra = "") {
  std::string objects;
  int lines = static_cast<int>(size / spacing) + 1;
  float half = size * 0.5f;
  for (int i = 0; i < lines; ++i) {
    float c = -half + static_cast<float>(i) * spacing;
    std::string at = std::to_string(c);
    std::string len = std::to_string(size + width);
    std::string w = std::to_string(width);
    if (!objects.empty()) objects += ",";
    objects += R"({"name": "X)" + std::to_string(i) + R"(", "position": [)" + at +
               R"(, -0.25, 0], "components": [{"type": "NavigationSurface", "size": [)" + w + ", 0.5, " +
               len + "]}]},";
    objects += R"({"name": "Z)" + std::to_string(i) + R"(", "position": [0, -0.25, )" + at +
               R"(], "components": [{"type": "NavigationSurface", "size": [)" + len + ", 0.5, " + w + "]}]}";
  }
  if (!extra.empty()) objects += "," + extra;
  return R"({"objects": [)" + objects + "]}";
}

void BM_BuildRoadGrid(benchmark::State& state) {
  test::TestWorld w;
  w.load(roadGrid(2000.0f, 100.0f, 10.0f));
  // The same surfaces again would keep the scene's mesh: build a mesh of our own from them each time.
  eng::NavGeometry geometry;
  for (auto* s : w->findAll<eng::NavigationSurface>()) s->collect(geometry);
  eng::NavMesh mesh;
  eng::NavBuildReport r;
  for (auto _ : state) benchmark::DoNotOptimize(r = mesh.build(geometry, {}));
  state.counters["tiles"] = r.tiles;
  state.counters["polygons"] = r.polygons;
  state.counters["islands"] = mesh.islandCount();
}
BENCHMARK(BM_BuildRoadGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A random point on the grid's roads.
glm::vec3 roadPoint(std::mt19937& rng, float size, float spacing) {
  int lines = static_cast<int>(size / spacing) + 1;
  std::uniform_int_distribution<int> line(0, lines - 1);
  std::uniform_real_distribution<float> along(-size * 0.5f, size * 0.5f);
  float c = -size * 0.5f + static_cast<float>(line(rng)) * spacing;
  return (rng() & 1) ? glm::vec3(c, 0, along(rng)) : glm::vec3(along(rng), 0, c);
}

void BM_CrowdUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const float size = 1000.0f, spacing = 100.0f;
  std::mt19937 rng(7);
  std::string cars;
  for (int i = 0; i < count; ++i) {
    glm::vec3 p = roadPoint(rng, size, spacing);
    if (!cars.empty()) cars += ",";
    cars += R"({"name": "Car)" + std::to_string(i) + R"(", "position": [)" + std::to_string(p.x) + ", 0, " +
            std::to_string(p.z) + R"(], "components": [{"type": "NavAgent"}]})";
  }
  test::TestWorld w;
  w.load(roadGrid(size, spacing, 10.0f, cars));
  w.frames(1);  // agents join the mesh in start()
  auto agents = w->findAll<eng::NavAgent>();
  auto retarget = [&] {
    for (auto* a : agents)
      if (!a->hasDestination() || a->hasArrived()) a->setDestination(roadPoint(rng, size, spacing));
  };
  retarget();
  auto& nav = w->system<eng::NavigationSystem>();
  for (int i = 0; i < 120; ++i) nav.advance(1.0f / 60.0f);  // routes planned, everyone under way

  int frame = 0;
  for (auto _ : state) {
    nav.advance(1.0f / 60.0f);
    if (++frame % 60 == 0) {
      state.PauseTiming();
      retarget();
      state.ResumeTiming();
    }
  }
  state.counters["onMesh"] = nav.agentCount();
}
BENCHMARK(BM_CrowdUpdate)->Arg(25)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
