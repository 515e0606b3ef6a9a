// Feeds arbitrary bytes to the scene-file reader: it must report problems, never crash or leak.
#include <cstdint>
#include <string_view>

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneLoader.h"
#include "game/GameRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::World* world = [] {
    eng::Log::setStderr(false);
    game::registerGameTypes();
    eng::WorldConfig config;
    config.dataDir = "/tmp/curbside-fuzz-data";
    return new eng::World(config);
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto result = eng::SceneLoader::stageText(*world, text, "fuzz.json");
  if (result.ok()) world->discardStaged(result.roots);
  return 0;
}
