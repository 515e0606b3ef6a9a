#include "game/GameModules.h"

namespace game {

void registerLevelTypes() {}
void resetLevelState() {}

}  // namespace game
