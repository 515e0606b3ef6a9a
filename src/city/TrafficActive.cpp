/*
 * Pauses and resumes two lists of path movers as the taxi leaves and enters. The start method
 * schedules the first pause and the collider's switch-on by their op names; after that the trigger
 * handlers call Env_enable and Env_Disable directly.
 */
#include "city/TrafficActive.h"

#include "engine/core/Describe.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"

namespace game {

void TrafficActive::describe(eng::Type<TrafficActive>& t) {
  t.field("spCivilians", &TrafficActive::spCivilians);
  t.field("spTraffic", &TrafficActive::spTraffic);
  t.op("ActiveCollider", &TrafficActive::ActiveCollider);
  t.op("Env_enable", &TrafficActive::Env_enable);
  t.op("Env_Disable", &TrafficActive::Env_Disable);
}

void TrafficActive::start() {
  // The first pause is due well before the collider is switched on at 3 s, so it cannot undo the
  // resume that an entry brings.
  schedule("Env_Disable", 0.0f);
  schedule("ActiveCollider", 3.0f);
}

void TrafficActive::ActiveCollider() {
  eng::BoxCollider* box = getComponent<eng::BoxCollider>();
  // A zone without the collider throws only when this op runs, not at start.
  if (!box) throw std::runtime_error(object().path() + ": the zone has no BoxCollider");
  box->setEnabled(true);
}

void TrafficActive::onTriggerEnter(eng::Collider& other) {
  if (!other.object().compareTag("Taxi")) return;
  eng::Log::info("taxi entered");
  Env_enable();
}

void TrafficActive::onTriggerExit(eng::Collider& other) {
  if (!other.object().compareTag("Taxi")) return;
  eng::Log::info("taxi exit");
  Env_Disable();
}

void TrafficActive::Env_enable() {
  for (auto& mover : spCivilians) mover->resume();
  for (auto& mover : spTraffic) mover->resume();
}

void TrafficActive::Env_Disable() {
  for (auto& mover : spCivilians) mover->pause(0.0f);
  for (auto& mover : spTraffic) mover->pause(0.0f);
}

}  // namespace game
