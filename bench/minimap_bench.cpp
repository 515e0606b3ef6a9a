// The minimap's costs without a window: painting the level's road network into its picture (once per
// scene load) and the per-frame work of turning the map and placing a route of the guide's length.
//
//   build/bench/bench_minimap
//
// Aim: the paint well under a frame (it happens while a scene loads), the per-frame part a few
// microseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/Minimap.h"
#include "client/RoadImage.h"
#include "engine/scene/SceneLoader.h"
#include "route/RoadGraph.h"

namespace {

const route::RoadGraph& levelRoads() {
  static const route::RoadGraph roads = [] {
    std::ifstream in(std::string(CURBSIDE_CONTENT_DIR) + "/scenes/GamePlay.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json scene;
    std::string error;
    if (!eng::SceneLoader::parse(text.str(), scene, error)) throw std::runtime_error(error);
    auto graph = route::RoadGraph::fromJson(scene["settings"]["roads"], error);
    if (!graph) throw std::runtime_error(error);
    return *graph;
  }();
  return roads;
}

void BM_PaintTheLevelsRoads(benchmark::State& state) {
  const route::RoadGraph& roads = levelRoads();
  for (auto _ : state) {
    client::RoadImage img = client::RoadImage::paint(roads);
    benchmark::DoNotOptimize(img.pixels.data());
  }
  state.counters["edges"] = static_cast<double>(roads.edges().size());
}
BENCHMARK(BM_PaintTheLevelsRoads)->Unit(benchmark::kMillisecond);

// What the minimap computes each frame besides ImGui's own work: its view, the picture's corners and a
// route of 40 points.
void BM_TurnTheMapAndPlaceARoute(benchmark::State& state) {
  const client::RoadImage img = client::RoadImage::paint(levelRoads());
  std::vector<glm::vec3> route;
  for (int i = 0; i < 40; ++i)
    route.emplace_back(static_cast<float>(i) * 5.0f, 0.0f, static_cast<float>(i % 7));
  const eng::ScreenRect slot{24, 268, 240, 240};
  float heading = 0.0f;
  for (auto _ : state) {
    heading += 0.01f;
    const auto view =
        client::Minimap::View::fit(slot, {10, 0, 20}, {std::sin(heading), 0, std::cos(heading)});
    glm::vec2 sum(0.0f);
    for (glm::vec2 c : {glm::vec2(24, 268), glm::vec2(264, 268), glm::vec2(264, 508), glm::vec2(24, 508)})
      sum += img.uv(view.toGround(c));
    for (glm::vec3 p : route) sum += view.toScreen(p);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TurnTheMapAndPlaceARoute);

}  // namespace

BENCHMARK_MAIN();
