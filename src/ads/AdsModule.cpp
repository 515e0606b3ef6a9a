#include "game/GameModules.h"

namespace game {

void registerAdsTypes() {}
void resetAdsState() {}

}  // namespace game
