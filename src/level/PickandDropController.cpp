/*
 * Drives the job flow from the taxi's physics contacts. onTriggerEnter counts contacts and checks
 * the heading, then starts TaxiParkedForPick or TaxiParkedForDrop, which freeze the taxi and
 * message the point. CheckControls is polled from then on and gives control back once the number
 * of passengers on board is right. The flag parked and the count parkCounter link the trigger
 * handlers to the delayed routines, which read them again after their waits because the taxi may
 * have moved on.
 */
#include "level/PickandDropController.h"

#include <stdexcept>

#include "engine/core/Color.h"
#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/motion/PathContainer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Random.h"
#include "engine/ui/UiText.h"
#include "level/FreeRideController.h"
#include "level/GameUIController.h"
#include "level/LevelController.h"
#include "level/PassengerController.h"
#include "level/PhoneCallController.h"
#include "state/Constants.h"

namespace game {
namespace {

// A sibling of the point object, looked up by name under the point's parent (its position object).
eng::SceneObject& siblingOf(const eng::SceneObject& point, const char* name) {
  // A point with no parent is treated like one with a missing sibling: both throw, so the callers
  // get a valid reference.
  eng::Transform* parent = point.transform().parent();
  eng::Transform* found = parent ? parent->find(name) : nullptr;
  if (!found)
    throw std::runtime_error(eng::str(point.path(), ": the point has no sibling named '", name, "'"));
  return found->object();
}

}  // namespace

void PickandDropController::describe(eng::Type<PickandDropController>& t) {
  t.field("paths", &PickandDropController::paths);
  t.field("parkCounter", &PickandDropController::parkCounter);
  t.field("parked", &PickandDropController::parked);
  t.field("passengerController", &PickandDropController::passengerController);
  t.field("dotproduct", &PickandDropController::dotproduct);
  t.field("dotproduct1", &PickandDropController::dotproduct1);
  // CheckControls and activeControlTest are also scheduled by these names as strings, so a rename
  // has to cover both places.
  t.op("ControlOnOff", &PickandDropController::ControlOnOff);
  t.op("CheckControls", &PickandDropController::CheckControls);
  t.op("activeControlTest", &PickandDropController::activeControlTest);
  t.routine("WrongParked", &PickandDropController::WrongParked);
  t.routine("StopDialoug", &PickandDropController::StopDialoug);
  t.routine("waitToClearMessage", &PickandDropController::waitToClearMessage);
}

void PickandDropController::start() {
  // This reference is static and would otherwise still hold the checkpoint of an earlier level.
  lastVisitPoint.reset();
  paths.clear();
  for (eng::PathContainer* p : getComponentsInChildren<eng::PathContainer>()) paths.emplace_back(p);
  parked = false;
  parkCounter = 0;
}

void PickandDropController::update() {
  // Refreshed every update, so the reset button shows only while there is a checkpoint to go back
  // to.
  GameUIController::instance->resetButton->setActive(static_cast<bool>(lastVisitPoint));
}

float PickandDropController::alignmentWith(const eng::SceneObject& point) const {
  glm::vec3 heading = glm::normalize(transform().forward());
  glm::vec3 wanted = glm::normalize(siblingOf(point, "direction").transform().forward());
  // Both vectors have length 1, so the dot product is the cosine itself. A taxi 30 degrees off
  // gives about 0.87 and passes the 0.8 limit, one 45 degrees off gives about 0.71 and fails, and
  // one facing backwards gives -1.
  return glm::dot(heading, wanted);
}

void PickandDropController::setMessage(const char* text) {
  GameUIController::instance->parkingMessage->setText(text);
}

void PickandDropController::setFarPlane(float distance) {
  if (eng::Camera* cam = eng::Camera::main()) cam->setFarClipPlane(distance);
}

void PickandDropController::onTriggerEnter(eng::Collider& other) {
  eng::SceneObject& volume = other.object();
  if (volume.compareTag("PickPoint")) {
    parkCounter += 1;
    dotproduct = alignmentWith(volume);
    // The first two contacts take the other branch even when the heading is right, and the third
    // can then succeed. The heading is measured afresh at each contact, so only the latest value
    // counts.
    if (parkCounter >= kParkContacts && dotproduct >= kParkAlignment) {
      // Cancelling comes before startRoutine, so that it cannot reach the parking routine begun
      // below.
      cancelAll();
      setMessage("");
      parked = true;
      startRoutine(TaxiParkedForPick(volume));
    } else {
      startRoutine(WrongParked(2));
      parked = false;
    }
  }
  if (volume.compareTag("DropPoint")) {
    parkCounter += 1;
    dotproduct1 = alignmentWith(volume);
    if (dotproduct1 >= kParkAlignment && parkCounter >= kParkContacts) {
      cancelAll();
      startRoutine(StopDialoug(0.001f));
      parked = true;
      startRoutine(TaxiParkedForDrop(volume));
    } else {
      parked = false;
      startRoutine(WrongParked(2));
    }
  }
  if (volume.compareTag("LastVisitCheckPoint")) {
    lastVisitPoint = &volume.transform();
    setFarPlane(100);
  }
  if (volume.compareTag("city")) {
    // A "city" volume widens the view and forgets the checkpoint, which makes update hide the
    // reset button; "offroad" shortens the view but keeps the checkpoint.
    setFarPlane(250);
    lastVisitPoint.reset();
  }
  if (volume.compareTag("offroad")) setFarPlane(100);
}

void PickandDropController::onCollisionEnter(eng::Collision& collision) {
  // Compares the length of the relative velocity, so direction does not matter; a contact at
  // exactly kKnockSpeed is not counted.
  if (glm::length(collision.relativeVelocity) > kKnockSpeed) ++knocks_;
}

void PickandDropController::onTriggerExit(eng::Collider& other) {
  eng::SceneObject& volume = other.object();
  if (!volume.compareTag("PickPoint") && !volume.compareTag("DropPoint")) return;
  // Losing a single contact is enough to end the parked state.
  parked = false;
  // The parking routines set the count to 0 while the taxi still stands in the volumes. When it
  // drives off, three exits arrive for a count of 0, and without this limit the next point would
  // start at -3.
  parkCounter = parkCounter > 0 ? parkCounter - 1 : 0;
}

void PickandDropController::ControlOnOff(bool t) {
  GameUIController::instance->panel->setActive(!t);
  if (auto* vehicle = getComponent<eng::VehicleController>()) vehicle->setPlayerControl(!t);
  if (auto* body = getComponent<eng::RigidBody>()) body->setKinematic(t);
}

void PickandDropController::activeControlTest() {
  ControlOnOff(false);
}

int PickandDropController::passengersInside() const {
  // Counts the passengers that are children of the taxi, which is how a seated one is attached.
  return static_cast<int>(getComponentsInChildren<PassengerController>().size());
}

void PickandDropController::CheckControls() {
  // With a target of 2, the checks at 0 and 1 passengers return and the one at 2 goes on. The
  // target is then set to 0, so unless it is set again the check at the drop-off waits for an
  // empty taxi.
  if (passengersInside() != Constants::pickPassengerCount) return;
  Constants::pickPassengerCount = 0;
  schedule("activeControlTest", 3);
  // Ends the repeating check, which would otherwise go on after its work is done.
  cancel("CheckControls");
}

eng::Routine PickandDropController::WrongParked(float t) {
  co_await eng::wait(t);
  // Contacts build up one by one, so a failed check is no proof of bad parking. The message
  // appears only if the taxi has left all the point's volumes by the end of the wait.
  if (!parked && parkCounter == 0) {
    GameUIController::instance->ParkingMessageColor(false);
    setMessage("Wrong Paking");
    startRoutine(StopDialoug(2));
  }
}

eng::Routine PickandDropController::StopDialoug(float t) {
  co_await eng::wait(t);
  // A timer left from an earlier wrong park must not wipe the text of a successful one.
  // waitToClearMessage has no such test and clears the text in any case.
  if (!parked) setMessage("");
}

eng::Routine PickandDropController::waitToClearMessage() {
  co_await eng::wait(4);
  setMessage("");
}

eng::Routine PickandDropController::TaxiParkedForPick(eng::Ref<eng::SceneObject> other) {
  co_await eng::wait(0);
  // An exit during the wait clears parked; the taxi is then left free and the pick-up does not
  // take place.
  if (!parked) {
    ControlOnOff(false);
    co_await eng::nextFrame();
    co_return;
  }
  // The next point has to collect its own three contacts from zero.
  parkCounter = 0;
  GameUIController::instance->ParkingMessageColor(true);
  setMessage("Car Parked Wait");
  startRoutine(waitToClearMessage());
  ControlOnOff(true);
  eng::DrivingInput::shared().reset();
  // Positions alternate between pick-up and drop-off, so this switches on the drop-off that
  // belongs to this pick-up.
  LevelController::instance->ActivePickAndDropPositions();
  scheduleRepeating("CheckControls", 1, 3);
  world().sendMessage(*other, "PickPassengers", eng::Value::refs(paths));
  siblingOf(*other, "p").setActive(false);
}

eng::Routine PickandDropController::TaxiParkedForDrop(eng::Ref<eng::SceneObject> other) {
  co_await eng::wait(0);
  if (!parked) {
    ControlOnOff(false);
    co_await eng::nextFrame();
    co_return;
  }
  parkCounter = 0;
  setMessage("Car Parked Wait");
  startRoutine(waitToClearMessage());
  ControlOnOff(true);
  eng::DrivingInput::shared().reset();
  scheduleRepeating("CheckControls", 1, 3);
  // Rebuilt at each drop-off, so riders of an earlier trip are not told to leave again. It is
  // filled before anyone gets out, while they are all still children of the taxi.
  passengerController.clear();
  for (PassengerController* p : getComponentsInChildren<PassengerController>())
    passengerController.emplace_back(p);
  // Free ride meters its own fare and always has another call.
  FreeRideController* freeRide = Constants::freeRide ? FreeRideController::instance.get() : nullptr;
  if (!freeRide) {
    // Constants::totalCoins holds the name of the stored preference, not an amount. A balance of
    // 1200 and a fare of 640 are written back as 1840.
    const std::string& coins = Constants::totalCoins;
    const int fare = eng::Random::range(500, 1000);
    eng::Prefs::setInt(coins, eng::Prefs::getInt(coins) + fare);
    GameUIController::instance->fareCollected(fare);
  }
  GameUIController::instance->timer->setActive(false);
  world().sendMessage(*other, "DropPassengers", eng::Value::refs(paths));
  // This drop-off was already counted when the pick-up switched it on. With four positions, the
  // first drop-off sees 2 < 4 and brings another call, while the second sees 4 < 4 fail and
  // completes the level.
  if (freeRide) {
    freeRide->Delivered();
  } else if (Constants::activeCounter < Constants::totalPositions) {
    PhoneCallController::instance->CallMakeFirst();
  } else {
    GameUIController::instance->GameCompleted();
  }
  siblingOf(*other, "p").setActive(false);
  // The references are resolved again here, and a rider that no longer exists is skipped.
  for (auto& rider : passengerController)
    if (PassengerController* p = rider.get()) p->DropPassenger();
}

}  // namespace game
