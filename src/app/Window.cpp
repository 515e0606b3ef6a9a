#include "app/Window.h"

#include <iostream>

#include "app/AutopilotRun.h"
#include "app/HeadlessRunner.h"
#include "app/ReplayRun.h"
#include "app/Script.h"
#include "client/GameWindow.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/GameRegistry.h"
#include "replay/GhostTaxi.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "replay/WatchRequest.h"

namespace app {
namespace {

// What a hook returns to end a world's run and go back to the main menu (no exit status is negative).
constexpr int kBackToMenu = -1;

// Watches `file` in a world of its own. Escape stops watching; once the run has played through the game
// goes on from there (in the replay's scratch store) until it leaves the level. Returns kBackToMenu, or
// the window's exit status when it was closed.
int watchReplay(client::GameWindow& window, const Options& options, const std::filesystem::path& file) {
  Options o = options;
  o.replay = file;
  std::string error;
  auto recorded = readReplay(o, error);
  if (!recorded) {
    eng::Log::error(error);
    return kBackToMenu;
  }
  auto world = startReplayWorld(*recorded, o, false, error);
  if (!world) {
    eng::Log::error(error);
    return kBackToMenu;
  }
  replay::ReplayPlayer player(std::move(*recorded), *world);
  client::GameWindow::FrameHook hook = [&](eng::World& w, double& realDt) -> std::optional<int> {
    if (player.state() == replay::ReplayPlayer::State::Playing) {
      if (w.input().queuedPresses().count(eng::Key::Escape)) return kBackToMenu;
      if (player.beforeStep(realDt) == replay::ReplayPlayer::State::WentAstray) {
        eng::Log::error("replay: " + player.problem());
        return kBackToMenu;
      }
      return std::nullopt;
    }
    if (w.scenes().hasPendingLoad()) return kBackToMenu;
    return std::nullopt;
  };
  return window.run(*world, hook);
}

// Plays the game as the options ask (a script, the autopilot, --taxi), every completed level recorded.
int playGame(client::GameWindow& window, const Options& options, std::optional<Script>& script) {
  std::unique_ptr<replay::ReplayRecorder> recorder;
  auto world = startWorld(options, false, [&](eng::World& w, const std::string& scene) {
    recorder = std::make_unique<replay::ReplayRecorder>(w);
    recorder->beforeFirstLoad(scene);
  });
  if (!world) return 2;
  // A level's best run races along as a ghost; the first scene is already loaded when it joins.
  auto ghost = std::make_unique<replay::GhostTaxi>(*world);
  replay::GhostTaxi& ghostTaxi = *ghost;
  world->addSystem(std::move(ghost));
  ghostTaxi.sceneLoaded();

  // In the window the autopilot is a demo to watch: it plays on from level to level, and once it is done
  // (or gives up) the player has the controls.
  std::optional<autopilot::Autopilot> autopilot;
  if (options.autopilot) {
    autopilot::Autopilot::Settings demo = autopilotSettings(options);
    demo.career = true;
    autopilot.emplace(demo, &std::cout);
  }
  // A run that waits for a screenshot lasts until it is taken.
  const bool limited = options.frames || options.seconds || options.screenshotAt;
  std::string sceneChecked = world->scenes().activeName();
  if (script) script->begin();
  client::GameWindow::FrameHook hook = [&](eng::World& w, double& realDt) -> std::optional<int> {
    if (options.taxi && w.scenes().activeName() != sceneChecked) {
      sceneChecked = w.scenes().activeName();
      if (std::string e = taxiOutOfRange(w, *options.taxi); !e.empty()) {
        eng::Log::error(e);
        return 2;
      }
    }
    if (autopilot && !autopilot->finished()) autopilot->beforeFrame(w);
    // Free ride with a number of rides is a run with an end, in the window as headless.
    if (autopilot && autopilot->finished() && options.freeRide && options.rides)
      return autopilotStatus(*autopilot);
    if (script) {
      if (!script->beforeFrame(w)) return 1;
      // As headless: a scripted run without a limit ends with its last line.
      if (script->quitRequested() || (script->done() && !limited)) return 0;
    }
    recorder->beforeStep(realDt);
    return std::nullopt;
  };
  int status = window.run(*world, hook);
  recorder->runEnded();
  if (script) {
    script->end();
    if (script->failed() && status == 0) status = 1;
    script.reset();
  }
  return status;
}

}  // namespace

bool windowAvailable() {
  return client::GameWindow::available();
}

int runWindow(const Options& options) {
  std::optional<Script> script;
  if (!options.script.empty()) {
    std::string error;
    script = Script::parseFile(options.script, error);
    if (!script) {
      eng::Log::error(error);
      return 2;
    }
  }
  client::WindowSettings settings;
  settings.fullscreen = options.fullscreen;
  settings.screenshot = options.screenshot;
  settings.screenshotAt = options.screenshotAt;
  settings.frames = options.frames;
  settings.seconds = options.seconds;
  settings.stats = options.stats;
  settings.steady = options.steady;
  settings.quality = options.quality;
  client::GameWindow window(settings);
  std::string error;
  if (!window.open(error)) {
    eng::Log::error(error);
    return 1;
  }
  // A replay from the command line is watched first; one that cannot be played is one line, and the game
  // starts as it would without it.
  std::optional<std::filesystem::path> watch;
  if (!options.replay.empty()) watch = options.replay;
  Options game = options;
  for (;;) {
    if (watch) {
      const int status = watchReplay(window, options, *watch);
      watch.reset();
      if (status != kBackToMenu) return status;
      // Back in the player's own game at the main menu; what the command line asked of the first start
      // (a scene, a level, a script, the autopilot) is done.
      game = Options{};
      game.dataDir = options.dataDir;
      game.contentDir = options.contentDir;
      game.editorMode = options.editorMode;
      game.quality = options.quality;
      game.scene = "MainMenu";
      game::resetRunState();
    }
    const int status = playGame(window, game, script);
    watch = replay::WatchRequest::take();
    if (!watch) return status;
  }
}

}  // namespace app
