/*
 * Chooses the weather and time of day for the level in play and passes the resulting grip to the
 * physics system. wake stores the choice and publishes the object through the static instance,
 * which current reads. onDestroy takes both effects back.
 */
#include "level/LevelAtmosphere.h"

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "level/SceneEntry.h"
#include "state/Constants.h"

namespace game {

void LevelAtmosphere::describe(eng::Type<LevelAtmosphere>& t) {
  t.field("weather", &LevelAtmosphere::weather);
  t.field("time", &LevelAtmosphere::time);
}

void LevelAtmosphere::registerEnums() {
  eng::registerEnum<Weather>({{"clear", Weather::Clear},
                              {"overcast", Weather::Overcast},
                              {"rain", Weather::Rain},
                              {"fog", Weather::Fog}});
  eng::registerEnum<TimeOfDay>({{"morning", TimeOfDay::Morning},
                                {"noon", TimeOfDay::Noon},
                                {"dusk", TimeOfDay::Dusk},
                                {"night", TimeOfDay::Night}});
}

Atmosphere LevelAtmosphere::current() {
  const LevelAtmosphere* a = instance.get();
  return a ? a->picked_ : Atmosphere{};
}

void LevelAtmosphere::wake() {
  // Clearing first gives both parts their defaults, so a lookup that returns null leaves a valid
  // value behind.
  picked_ = {};
  if (const Weather* w = entryOf(*this, "weather", weather, Constants::level)) picked_.weather = *w;
  if (const TimeOfDay* h = entryOf(*this, "time", time, Constants::level)) picked_.time = *h;
  instance = this;
  if (auto* physics = world().findSystem<eng::PhysicsWorld>()) physics->setRoadGrip(picked_.grip());
}

void LevelAtmosphere::onDestroy() {
  // If another LevelAtmosphere has woken since, instance points to that one, and its grip must not
  // be overwritten with 1.
  if (instance.get() != this) return;
  instance.reset();
  if (auto* physics = world().findSystem<eng::PhysicsWorld>()) physics->setRoadGrip(1.0f);
}

}  // namespace game
