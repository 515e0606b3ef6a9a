#include "game/GameModules.h"

namespace game {

void registerFrontendTypes() {}
void resetFrontendState() {}

}  // namespace game
