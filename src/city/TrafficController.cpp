/*
 * Pauses the car's path mover when a blocking collider enters and resumes it when one leaves. Both
 * handlers filter through blocks, so a new tag added there affects stopping and restarting alike.
 */
#include "city/TrafficController.h"

#include "engine/core/Describe.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"

namespace game {
namespace {
bool blocks(const eng::Collider& c) {
  const eng::SceneObject& o = c.object();
  return o.compareTag("Taxi") || o.compareTag("car") || o.compareTag("passenger") || o.compareTag("Player");
}
}  // namespace

// No fields or ops to register: start finds the mover on the car's own object.
void TrafficController::describe(eng::Type<TrafficController>&) {}

void TrafficController::start() {
  sp = getComponent<eng::PathMover>();
}

void TrafficController::onTriggerEnter(eng::Collider& other) {
  if (!blocks(other)) return;
  eng::Log::info(other.object().name());
  sp->pause(0.0f);
}

void TrafficController::onTriggerExit(eng::Collider& other) {
  if (!blocks(other)) return;
  sp->resume();
}

}  // namespace game
