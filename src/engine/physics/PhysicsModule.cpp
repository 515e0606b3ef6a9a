#include "engine/EngineModules.h"

namespace eng {

void registerPhysicsTypes() {}
void installPhysics(World& /*world*/) {}

}  // namespace eng
