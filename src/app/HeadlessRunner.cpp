#include "app/HeadlessRunner.h"

#include <chrono>

#include "app/Script.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/GameRegistry.h"
#include "state/Constants.h"

namespace app {

std::unique_ptr<eng::World> startWorld(const Options& options, bool headless) {
  game::registerGameTypes();
  eng::WorldConfig config;
  config.contentDir = options.contentDir;
  config.dataDir = options.dataDir;
  config.seed = options.seed
                    ? *options.seed
                    : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  config.editorMode = options.editorMode;
  config.headless = headless;
  auto world = std::make_unique<eng::World>(config);
  if (options.level) game::Constants::level = *options.level;
  if (options.taxi) game::Constants::selectedTaxi = *options.taxi;
  auto& scenes = world->scenes();
  std::string first = options.scene;
  if (first.empty()) {
    if (scenes.buildOrder().empty()) {
      eng::Log::error("content/build.json lists no scenes; nothing to start");
      return nullptr;
    }
    first = scenes.buildOrder().front();
  }
  if (!scenes.loadNow(first)) return nullptr;
  return world;
}

int HeadlessRunner::run() {
  std::optional<Script> script;
  if (!options_.script.empty()) {
    std::string error;
    script = Script::parseFile(options_.script, error);
    if (!script) {
      eng::Log::error(error);
      return 2;
    }
  }
  auto world = startWorld(options_, true);
  if (!world) return 2;
  if (script) script->begin();
  // Without a limit a scripted run lasts until its last line; an unscripted one 30 s.
  long long limit = options_.frameLimit().value_or(script ? 60LL * 60 * 60 : 30LL * 60);
  for (long long f = 0; f < limit; ++f) {
    if (script) {
      if (!script->beforeFrame(*world)) return 1;
      if (script->quitRequested() || (script->done() && !options_.frameLimit())) break;
    }
    if (world->quitRequested()) break;
    world->step(1.0 / 60.0);
  }
  if (script) {
    script->end();
    if (script->failed()) return 1;
  }
  return 0;
}

}  // namespace app
