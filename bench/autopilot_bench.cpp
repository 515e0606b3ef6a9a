// How fast the game runs headless while the autopilot plays it: each level played once (every job, the
// completion dialog), with the simulated seconds per wall-clock second and the cost of a frame (autopilot
// plus world step, median and 99th percentile), then a whole ten-level career in one world.
//
//   build-NAME/bench/bench_autopilot [--taxi K] [--seed S] [--levels N]
//
// Aims, on the 15-core development machine: the ten-level career in at most 20 s of wall time (150
// simulated seconds or more per wall second); a frame at most 0.12 ms at the median and 0.3 ms at the
// 99th percentile.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AutopilotRun.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  bool completed = false;
  double simulated = 0.0;      // game seconds
  double wall = 0.0;           // seconds
  std::vector<double> frames;  // wall seconds per frame
  std::string reason;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

Figures play(int level, int taxi, uint64_t seed, bool career) {
  test::TempDir data;
  app::Options options;
  options.scene = "GamePlay";
  options.level = level;
  options.taxi = taxi;
  options.seed = seed;
  options.dataDir = data.path();
  options.career = career;
  Figures f;
  auto world = app::startWorld(options, true);
  if (!world) {
    f.reason = "the level scene did not load";
    return f;
  }
  autopilot::Autopilot autopilot(app::autopilotSettings(options));
  const long limit = 60L * 60 * 60 * (career ? 10 : 1);
  const Clock::time_point begin = Clock::now();
  for (long i = 0; i < limit; ++i) {
    const Clock::time_point t0 = Clock::now();
    autopilot.beforeFrame(*world);
    if (autopilot.finished()) break;
    world->step(1.0 / 60.0);
    f.frames.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  f.wall = std::chrono::duration<double>(Clock::now() - begin).count();
  f.simulated = world->time();
  f.completed = autopilot.finished() && autopilot.exitCode() == 0;
  f.reason = autopilot.reason();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int taxi = 0, levels = 10;
  uint64_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--taxi") taxi = std::atoi(argv[i + 1]);
    if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    if (a == "--levels") levels = std::clamp(std::atoi(argv[i + 1]), 1, 10);
  }
  eng::Log::setStderr(false);
  std::printf("%-6s %-9s %10s %10s %12s %12s %12s\n", "level", "result", "game s", "wall s", "sim s/wall s",
              "frame p50", "frame p99");
  std::vector<double> all;
  double wall = 0.0, simulated = 0.0;
  for (int level = 0; level < levels; ++level) {
    Figures f = play(level, taxi, seed, false);
    all.insert(all.end(), f.frames.begin(), f.frames.end());
    wall += f.wall;
    simulated += f.simulated;
    std::printf("%-6d %-9s %10.1f %10.2f %12.0f %9.3f ms %9.3f ms%s%s\n", level + 1,
                f.completed ? "complete" : "FAILED", f.simulated, f.wall,
                f.simulated / std::max(1e-9, f.wall), percentile(f.frames, 0.5) * 1e3,
                percentile(f.frames, 0.99) * 1e3, f.completed ? "" : "  ",
                f.completed ? "" : f.reason.c_str());
  }
  std::printf("%-6s %-9s %10.1f %10.2f %12.0f %9.3f ms %9.3f ms\n", "all", "", simulated, wall,
              simulated / std::max(1e-9, wall), percentile(all, 0.5) * 1e3, percentile(all, 0.99) * 1e3);
  if (levels == 10) {
    Figures career = play(0, taxi, seed, true);
    std::printf("career of ten levels in one world: %s, %.1f s of game in %.2f s of wall time (%.0fx)\n",
                career.completed ? "complete" : ("FAILED: " + career.reason).c_str(), career.simulated,
                career.wall, career.simulated / std::max(1e-9, career.wall));
  }
  return 0;
}
