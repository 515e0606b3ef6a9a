/*
 * Turns the taxi's entry into a pedestrian's trigger into a death and a failed level. start()
 * looks up the audio source and animator that Dead() uses later; onTriggerEnter() filters out
 * harmless contacts and records the message and speed before handing over to Dead().
 */
#include "city/CivlianController.h"

#include "engine/core/Describe.h"
#include "engine/media/AudioSource.h"
#include "engine/motion/Animator.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Log.h"
#include "level/GameUIController.h"
#include "state/Constants.h"

namespace game {
namespace {
// Below this the taxi only nudges a pedestrian.
constexpr float kKillingSpeedKmh = 4.0f;
}  // namespace

void CivlianController::describe(eng::Type<CivlianController>& t) {
  t.field("deathSound", &CivlianController::deathSound);
  t.field("padestrain", &CivlianController::padestrain);
  t.op("Dead", &CivlianController::Dead);
}

void CivlianController::start() {
  audioSource = getComponent<eng::AudioSource>();
  anim = getComponent<eng::Animator>();
  if (padestrain) anim->setBool("Walk", true);
}

void CivlianController::onTriggerEnter(eng::Collider& other) {
  eng::Log::info(other.object().name());
  if (!other.object().compareTag("Taxi")) return;
  // The collider that entered may sit on a child of the taxi, so the search goes up through its
  // parents.
  const eng::VehicleController* vehicle = other.object().getComponentInParent<eng::VehicleController>();
  if (!vehicle)
    throw std::runtime_error(other.object().path() +
                             ": tagged \"Taxi\" but no VehicleController on it or above");
  // Strictly less: exactly 4 km/h already kills.
  if (vehicle->speedKmh() < kKillingSpeedKmh) return;
  Constants::levelFailMessage = "You hit the civilian...";
  // Must be stored before Dead(), which passes it on with the failure. Dead() run directly as an
  // operation reports the last stored speed, 0 at first.
  hitSpeedKmh_ = vehicle->speedKmh();
  Dead();
}

void CivlianController::Dead() {
  audioSource->playOneShot(deathSound);
  anim->setBool("Dead", true);
  if (eng::PathMover* mover = getComponent<eng::PathMover>()) mover->stop();
  GameUIController::instance->failLevel({FailCause::Pedestrian, hitSpeedKmh_});
}

}  // namespace game
