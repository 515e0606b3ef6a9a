/*
 * Runs a passenger's boarding and leaving as a state machine that advances on animation progress.
 * Entering a seat trigger stores the seat and sets sit, after which update() calls
 * stepCarSequence() each frame until the passenger has left. The flag closeDoor overlaps with the
 * end of that sequence: it is set when the walk back begins and outlives sit, until the path's
 * first point is reached and the last step starts. The sequence rests in Sit until DropPassenger()
 * moves it on.
 */
#include "level/PassengerController.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/motion/Animator.h"
#include "engine/motion/PathMover.h"
#include "engine/motion/Tween.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/Log.h"

namespace game {
namespace {

constexpr float kMoveSpeed = 3.0f;     // units per second towards a seat or back out
constexpr float kTurnSpeed = 250.0f;   // degrees per second while doing so
constexpr float kSwingSpeed = 300.0f;  // degrees per second the door opens
constexpr float kRollSpeed = 250.0f;   // degrees per second the door is pulled shut from inside
constexpr float kShutSpeed = 350.0f;   // degrees per second the door shuts behind a leaving passenger

glm::quat euler(float x, float y, float z) {
  return eng::Transform::fromEuler({x, y, z});
}

// The turn is capped at maxDegrees, so callers pass speed times frame time and can repeat the call
// each frame until the target is reached.
void turnTowards(eng::Transform& t, glm::quat target, float maxDegrees) {
  t.setLocalRotation(eng::Transform::rotateTowards(t.localRotation(), target, maxDegrees));
}

}  // namespace

void PassengerController::describe(eng::Type<PassengerController>& t) {
  eng::registerEnum<PassengerStatus>({{"Idle", PassengerStatus::Idle},
                                      {"OpenDoor", PassengerStatus::OpenDoor},
                                      {"inCar", PassengerStatus::inCar},
                                      {"RollDoor", PassengerStatus::RollDoor},
                                      {"Sit", PassengerStatus::Sit},
                                      {"OutCar", PassengerStatus::OutCar},
                                      {"CloseDoor", PassengerStatus::CloseDoor}});
  t.field("passengerStatus", &PassengerController::passengerStatus);
  t.field("sit", &PassengerController::sit);
  t.field("closeDoor", &PassengerController::closeDoor);
  t.field("openDoorSound", &PassengerController::openDoorSound);
  t.field("closeDoorSound", &PassengerController::closeDoorSound);
  t.op("DropPassenger", &PassengerController::DropPassenger);
  // The tween in update() names "Stop" as text, so this name and that string must stay the same.
  t.op("Stop", &PassengerController::Stop);
}

void PassengerController::start() {
  passengerStatus = PassengerStatus::Idle;
  m_Animator = getComponent<eng::Animator>();
  audioSource = getComponent<eng::AudioSource>();
}

// The seat is stored before sit is set, because the sequence reads sitPos in its first state. The
// mover is stopped so that path movement does not compete with the seat pose.
void PassengerController::onTriggerEnter(eng::Collider& other) {
  if (!other.object().compareTag("SitPoint")) return;
  sitPos = &other.object().transform();
  if (auto* mover = getComponent<eng::PathMover>()) mover->stop();
  m_Animator->setBool("Sit", true);
  sit = true;
}

eng::Transform& PassengerController::door() const {
  return sitPos->child(0);
}

// The two sides open in mirrored directions, 60 degrees about y. The name of the pivot decides the
// side, and a pivot with any other name stays still.
void PassengerController::swingDoorOpen(float dt) {
  eng::Transform& d = door();
  if (d.object().name() == "Left") turnTowards(d, euler(0, 60, 0), kSwingSpeed * dt);
  if (d.object().name() == "Right") turnTowards(d, euler(0, -60, 0), kSwingSpeed * dt);
}

void PassengerController::playOnce(const eng::Asset<eng::AudioClip>& clip) {
  audioSource->playOneShot(clip);
}

// Sends the passenger back along the path it came by. Setting closeDoor makes update() watch for
// the path's first point and also lets it detach the passenger and shut the door.
void PassengerController::startWalkAway() {
  m_Animator->setBool("Sit", false);
  m_Animator->setBool("Walk", true);
  if (auto* mover = getComponent<eng::PathMover>()) {
    mover->walkInReverse();
    mover->resume();
    mover->startMove();
  }
  closeDoor = true;
}

void PassengerController::update() {
  const float dt = eng::Time::deltaTime();

  // The final step: once the path has been walked back to its first point, step away and stand.
  if (closeDoor) {
    auto* mover = getComponent<eng::PathMover>();
    if (mover && mover->lastPointIndex() == 0) {
      // Cleared first, so that the step away starts once and not again on the next frame.
      closeDoor = false;
      eng::Tween::moveBy(object(), {0, 0, kStepAway}, kStepSpeed, eng::Ease::Linear,
                         eng::Tween::LoopType::None, "Stop");
    }
  }

  if (!sit) return;
  stepCarSequence(dt);
  // Checked after stepCarSequence(), which may have just set closeDoor or cleared sit. While both
  // hold, the passenger is detached from the seat and the door turns shut; from 60 degrees at 350
  // degrees per second that takes about 0.17 s.
  if (sit && closeDoor) {
    transform().setParent(nullptr, true);
    turnTowards(door(), glm::quat(1, 0, 0, 0), kShutSpeed * dt);
  }
}

// Progress is read once, before the switch, so a state entered in this call is first handled on
// the next frame. Each change of state restarts the animation, and the CarStatus value written
// equals the number of the state being entered, for example 2 for inCar.
void PassengerController::stepCarSequence(float dt) {
  eng::Animator& anim = *m_Animator;
  const float t = anim.normalizedTime();
  eng::Transform& self = transform();

  switch (passengerStatus) {
    // Boarding begins by attaching the passenger to the seat and snapping it to the seat's pose,
    // so that it moves with the taxi from here on. The capsule is switched off for the ride.
    case PassengerStatus::Idle: {
      closeDoor = false;
      eng::Transform& seat = *sitPos;
      self.setParent(&seat, true);
      self.setPose(seat.position(), seat.rotation());
      anim.restart();
      anim.setFloat("CarStatus", 1);
      eng::Log::info("open");
      passengerStatus = PassengerStatus::OpenDoor;
      if (auto* capsule = getComponent<eng::CapsuleCollider>()) capsule->setEnabled(false);
      playOnce(openDoorSound);
      break;
    }
    case PassengerStatus::OpenDoor:
      // The door moves in the last 40 percent of the clip. It needs 60 / 300 = 0.2 s to open
      // fully, so a clip shorter than 0.5 s would leave it partly open.
      if (t > 0.6f) swingDoorOpen(dt);
      if (t >= 1.0f) {
        anim.setFloat("CarStatus", 2);
        anim.restart();
        passengerStatus = PassengerStatus::inCar;
      }
      break;
    case PassengerStatus::inCar:
      if (t > 0.3f) {
        // The seated pose is looked up by name under the seat point, and a seat without it stops
        // here with an error giving the seat's path.
        eng::Transform* seated = sitPos->find("SitPos");
        if (!seated) throw std::runtime_error(eng::str(sitPos->object().path(), ": no child named 'SitPos'"));
        self.setPosition(eng::Transform::moveTowards(self.position(), seated->position(), kMoveSpeed * dt));
        self.setRotation(eng::Transform::rotateTowards(self.rotation(), seated->rotation(), kTurnSpeed * dt));
      }
      if (t >= 1.0f) {
        anim.setFloat("CarStatus", 3);
        anim.restart();
        eng::Log::info("incar");
        passengerStatus = PassengerStatus::RollDoor;
      }
      break;
    case PassengerStatus::RollDoor:
      // From fully open, the door needs 60 / 250 = 0.24 s to shut, and it has the last 70 percent
      // of the clip to do so.
      if (t > 0.3f) turnTowards(door(), glm::quat(1, 0, 0, 0), kRollSpeed * dt);
      if (t >= 1.0f) {
        anim.setFloat("CarStatus", 4);
        anim.restart();
        playOnce(closeDoorSound);
        passengerStatus = PassengerStatus::Sit;
      }
      break;
    case PassengerStatus::Sit:
      // The seated clip is replayed for as long as the ride lasts; nothing in this state leaves
      // it.
      if (t >= 1.0f) anim.restart();
      break;
    case PassengerStatus::OutCar:
      // The door starts to open at 10 percent and the body follows at 30 percent, moving from the
      // seated pose back to the seat point, where boarding began.
      if (t > 0.3f) {
        eng::Transform& seat = *sitPos;
        self.setPosition(eng::Transform::moveTowards(self.position(), seat.position(), kMoveSpeed * dt));
        self.setRotation(eng::Transform::rotateTowards(self.rotation(), seat.rotation(), kTurnSpeed * dt));
        swingDoorOpen(dt);
      } else if (t > 0.1f) {
        swingDoorOpen(dt);
      }
      if (t >= 1.0f) {
        if (!audioSource->isPlaying()) playOnce(openDoorSound);
        anim.setFloat("CarStatus", 6);
        anim.restart();
        passengerStatus = PassengerStatus::CloseDoor;
      }
      break;
    case PassengerStatus::CloseDoor:
      if (t > 1.0f) {
        playOnce(closeDoorSound);
      } else if (t > 0.2f && t <= 0.5f) {
        startWalkAway();
      }
      if (t > 0.5f && t <= 1.0f) {
        // sit must be cleared together with the return to Idle, because Idle with sit still set
        // would start boarding again.
        sit = false;
        // Upright again: only the heading of the seated pose is kept.
        glm::vec3 f = self.forward();
        // The heading is measured from the z axis, so x comes first: a forward of (1, 0, 0) gives
        // 90 degrees about y.
        float yaw = std::atan2(f.x, f.z);
        self.setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
        passengerStatus = PassengerStatus::Idle;
      }
      break;
  }
}

// Expects a seated passenger: CarStatus 5 matches OutCar, which is the state after Sit.
void PassengerController::DropPassenger() {
  m_Animator->setFloat("CarStatus", 5);
  // One state on (from Sit to OutCar); the last state has no successor.
  if (passengerStatus != PassengerStatus::CloseDoor)
    passengerStatus = static_cast<PassengerStatus>(static_cast<int32_t>(passengerStatus) + 1);
}

// Called by name when the step away ends.
void PassengerController::Stop() {
  if (auto* mover = getComponent<eng::PathMover>()) mover->stop();
  m_Animator->setBool("Idle", true);
  m_Animator->setBool("Walk", false);
}

}  // namespace game
