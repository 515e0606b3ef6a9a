#include "engine/EngineModules.h"

namespace eng {

void registerMediaTypes() {}
void installMedia(World& /*world*/) {}

}  // namespace eng
