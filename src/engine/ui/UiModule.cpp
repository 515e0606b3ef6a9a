#include "engine/EngineModules.h"

namespace eng {

void registerUiTypes() {}
void installUi(World& /*world*/) {}

}  // namespace eng
