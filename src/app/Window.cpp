#include "app/Window.h"

#include <iostream>

#include "app/AutopilotRun.h"
#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "client/GameWindow.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"

namespace app {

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
  settings.quality = options.quality;
  client::GameWindow window(settings);
  std::string error;
  if (!window.open(error)) {
    eng::Log::error(error);
    return 1;
  }
  auto world = startWorld(options, false);
  if (!world) return 2;

  // In the window the autopilot is a demo to watch: it plays on from level to level, and once it is done
  // (or gives up) the player has the controls.
  std::optional<autopilot::Autopilot> autopilot;
  if (options.autopilot) {
    autopilot::Autopilot::Settings demo = autopilotSettings(options);
    demo.career = true;
    autopilot.emplace(demo, &std::cout);
  }
  client::GameWindow::FrameHook hook;
  // A run that waits for a screenshot lasts until it is taken. (Declared out here: the hook outlives
  // the block that sets it up.)
  const bool limited = options.frames || options.seconds || options.screenshotAt;
  std::string sceneChecked = world->scenes().activeName();
  if (script || autopilot || options.taxi) {
    if (script) script->begin();
    hook = [&](eng::World& w) -> std::optional<int> {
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
      if (!script) return std::nullopt;
      if (!script->beforeFrame(w)) return 1;
      // As headless: a scripted run without a limit ends with its last line.
      if (script->quitRequested() || (script->done() && !limited)) return 0;
      return std::nullopt;
    };
  }
  int status = window.run(*world, hook);
  if (script) {
    script->end();
    if (script->failed() && status == 0) status = 1;
  }
  return status;
}

}  // namespace app
