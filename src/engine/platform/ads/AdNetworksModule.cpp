#include "engine/EngineModules.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/ads/AdSimConfig.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/ui/UiSystem.h"

namespace eng {

// Every world gets fresh networks: nothing a test or an earlier run did carries over.
void installAdNetworks(World& world) {
  std::vector<std::string> problems;
  AdSimConfig config =
      AdSimConfig::load(world.config().contentDir / "ads-sim.json", "ads-sim.json", problems);
  for (auto& p : problems) Log::error(p);
  world.addSystem(std::make_unique<AdSimulation>(world, std::move(config)));
  // While a full-screen ad or the review sheet is up, clicks on the game's widgets are refused.
  if (auto* ui = world.findSystem<UiSystem>())
    ui->setInputBlocker([&world]() -> std::string {
      auto* sim = world.findSystem<AdSimulation>();
      return sim ? sim->coverReason() : std::string();
    });
}

}  // namespace eng
