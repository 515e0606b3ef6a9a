#pragma once
// Entry points of the game's folders, called from GameRegistry.cpp: each registers its component types
// and puts its process-wide state (static instance fields and the like) back to a fresh run's values.
namespace game {

void registerLevelTypes();     // level/LevelModule.cpp
void resetLevelState();
void registerCityTypes();      // city/CityModule.cpp
void resetCityState();
void registerFrontendTypes();  // frontend/FrontendModule.cpp
void resetFrontendState();
void registerAdsTypes();       // ads/AdsModule.cpp
void resetAdsState();

}  // namespace game
