/*
 * Gives the engine's registrar the city component types, each under a string name, and clears the
 * one reference that outlives a scene. Each string repeats its class name letter for letter,
 * unusual spellings and lower case included.
 */
#include "city/AmbienceArea.h"
#include "city/CitySounds.h"
#include "city/CivlianController.h"
#include "city/Poles.h"
#include "city/TrafficActive.h"
#include "city/TrafficController.h"
#include "city/WaterCollision.h"
#include "city/navmeshTraffic.h"
#include "city/traffic_cont.h"
#include "city/trig.h"
#include "engine/core/Describe.h"
#include "game/GameModules.h"

namespace game {

void registerCityTypes() {
  eng::Registrar<TrafficActive>::add("TrafficActive");
  eng::Registrar<TrafficController>::add("TrafficController");
  eng::Registrar<traffic_cont>::add("traffic_cont");
  eng::Registrar<navmeshTraffic>::add("navmeshTraffic");
  eng::Registrar<CivlianController>::add("CivlianController");
  eng::Registrar<WaterCollision>::add("WaterCollision");
  eng::Registrar<Poles>::add("Poles");
  eng::Registrar<trig>::add("trig");
  eng::Registrar<CitySounds>::add("CitySounds");
  eng::Registrar<AmbienceArea>::add("AmbienceArea");
}

// The city's only process-wide state is the level's city sounds, which belong to its scene.
void resetCityState() {
  // CitySounds::onDestroy() also clears this reference, but only while it still names the
  // component being destroyed.
  CitySounds::instance.reset();
}

}  // namespace game
