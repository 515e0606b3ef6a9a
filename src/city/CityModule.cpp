#include "game/GameModules.h"

namespace game {

void registerCityTypes() {}
void resetCityState() {}

}  // namespace game
