#include "engine/EngineModules.h"

namespace eng {

void installAdNetworks(World& /*world*/) {}

}  // namespace eng
