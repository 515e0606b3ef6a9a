#include "engine/EngineModules.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/ads/AdSimConfig.h"
#include "engine/platform/ads/AdSimulation.h"

namespace eng {

// Every world gets fresh networks: nothing a test or an earlier run did carries over.
void installAdNetworks(World& world) {
  std::vector<std::string> problems;
  AdSimConfig config = AdSimConfig::load(world.config().contentDir / "ads-sim.json", "ads-sim.json", problems);
  for (auto& p : problems) Log::error(p);
  world.addSystem(std::make_unique<AdSimulation>(world, std::move(config)));
}

}  // namespace eng
