#include "engine/EngineModules.h"

namespace eng {

void registerMotionTypes() {}
void installMotion(World& /*world*/) {}

}  // namespace eng
