#include "engine/EngineModules.h"

namespace eng {

void registerNavigationTypes() {}
void installNavigation(World& /*world*/) {}

}  // namespace eng
