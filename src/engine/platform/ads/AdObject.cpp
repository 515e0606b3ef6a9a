/*
 * Ties an ad object to its simulation by serial number instead of by pointer, so an object the
 * game keeps too long cannot reach a destroyed simulation.
 */
#include "engine/platform/ads/AdObject.h"

#include "engine/core/World.h"
#include "engine/platform/ads/AdSimulation.h"

namespace eng {

AdObject::AdObject(AdSimulation& sim, AdNetworkId network, AdFormat format, std::string unit)
    : simSerial_(sim.serial()), network_(network), format_(format), unit_(std::move(unit)) {}

// A newer world's simulation has another serial and gives null too; record() then does nothing.
AdSimulation* AdObject::sim() const {
  World* w = World::currentOrNull();
  AdSimulation* s = w ? w->findSystem<AdSimulation>() : nullptr;
  return s && s->serial() == simSerial_ ? s : nullptr;
}

void AdObject::record(const char* action, std::vector<std::pair<std::string, std::string>> details) const {
  if (AdSimulation* s = sim())
    s->record(adNetworkName(network_), action, adFormatName(format_), unit_, std::move(details));
}

}  // namespace eng
