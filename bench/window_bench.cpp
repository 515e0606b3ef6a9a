// The window's figures, measured on the game itself under a private X server (software rendering when
// there is no GPU): frames per second and the 99th-percentile frame time of the level scene at
// 1280 x 720 in its driving view, on every core and pinned to two, and pinned to two at night in the
// rain (level 9: rain, headlights, glowing lamps) beside a clear noon (level 3); and how long after
// the process started the first frame is on screen, for the start-up scene and for the level scene.
//
//   build/bench/bench_window [FRAMES]        (default 1200 frames per run)
//
// Each figure is the best of three runs, so that a busy machine disturbs it less. Aim: 60 frames per
// second or more on two cores.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "client/WindowHarness.h"
#include "support/TestWorld.h"

namespace {

struct Figures {
  double median = 0, p99 = 0, firstFrame = 0;
  bool ok = false;
};

Figures parse(const test::ProcessResult& r) {
  Figures f;
  std::smatch m;
  if (std::regex_search(r.out, m, std::regex(R"(median ([0-9.]+) ms \([0-9-]+ fps\), 99th percentile ([0-9.]+) ms)"))) {
    f.median = std::stod(m[1]);
    f.p99 = std::stod(m[2]);
    f.ok = true;
  }
  if (std::regex_search(r.out, m, std::regex(R"(first frame drawn ([0-9.]+) s after start)")))
    f.firstFrame = std::stod(m[1]);
  return f;
}

Figures best(const std::vector<std::string>& prefix, const std::vector<std::string>& args) {
  Figures best;
  for (int run = 0; run < 3; ++run) {
    std::vector<std::string> argv = prefix;
    argv.push_back(CURBSIDE_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = test::runProcess(argv, test::windowEnv(), 600);
    Figures f = parse(r);
    if (!f.ok) {
      std::cerr << "run failed (exit " << r.exitCode << "):\n" << r.err << "\n";
      continue;
    }
    if (!best.ok || f.median < best.median) {
      const double first = best.ok ? std::min(best.firstFrame, f.firstFrame) : f.firstFrame;
      best = f;
      best.firstFrame = first;
    } else {
      best.firstFrame = std::min(best.firstFrame, f.firstFrame);
    }
  }
  return best;
}

void print(const char* what, const Figures& f) {
  if (!f.ok) {
    std::printf("%-44s  no figures\n", what);
    return;
  }
  std::printf("%-44s  %6.1f fps (median %.2f ms), 99th percentile %.2f ms\n", what, 1000.0 / f.median, f.median,
              f.p99);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string frames = argc > 1 ? argv[1] : "1200";
  if (!test::TestDisplay::get().ok()) {
    std::cerr << "bench_window: " << test::TestDisplay::get().whyNot() << "\n";
    return 0;
  }
  test::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  test::runGame({"prefs", "set", "GDPRPolicy", "1", "--data-dir", data});
  dir.write("drive.txt", "at 0.5 click /Canvas/ObjectiveDialog/Box/StartButton\n");
  const std::string script = (dir.path() / "drive.txt").string();
  const std::vector<std::string> level{"--scene", "GamePlay", "--data-dir", data, "--script", script, "--frames",
                                       frames, "--stats"};

  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  std::printf("level scene, 1280 x 720, %s frames, best of 3 runs\n", frames.c_str());
  print(("all cores (" + std::to_string(cores) + ")").c_str(), best({}, level));
  if (test::onPath("taskset")) {
    const std::vector<std::string> pinned{"/usr/bin/env", "taskset", "-c", "0,1"};
    print("pinned to two cores (taskset -c 0,1)", best(pinned, level));
    // The weather's dearest case against the plainest: the autopilot drives both, the same seed.
    auto played = [&](const char* index) {
      return std::vector<std::string>{"--scene",    "GamePlay", "--level", index,  "--autopilot", "--seed",
                                      "1",          "--data-dir", data,    "--frames", frames,   "--stats"};
    };
    print("  clear noon (level 3), autopilot", best(pinned, played("2")));
    print("  night in the rain (level 9), autopilot", best(pinned, played("8")));
  }

  // Time to the first frame: the launch of the game (the start-up scene with its consent dialog, from a
  // fresh data folder) and the level scene started directly.
  test::TempDir fresh;
  Figures startUp = best({}, {"--data-dir", fresh.path().string(), "--frames", "5", "--stats"});
  Figures levelStart = best({}, {"--scene", "GamePlay", "--data-dir", data, "--frames", "5", "--stats"});
  std::printf("%-44s  %.2f s\n", "first frame of the start-up scene", startUp.firstFrame);
  std::printf("%-44s  %.2f s\n", "first frame of the level scene (playable)", levelStart.firstFrame);
  return 0;
}
