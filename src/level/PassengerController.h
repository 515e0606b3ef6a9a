#pragma once
// PassengerController: one passenger's ride. It walks the taxi's path (started by the bus stop) to a seat
// point, then runs the car sequence frame by frame, driven by the fraction of the current animation
// played: open the door, get in, pull the door shut, sit (as part of the taxi); at the drop-off get out,
// shut the door, walk the path back, step away and stand. The animator value "CarStatus" (1 to 6) picks
// each animation.
//
// A seat point ("sitpoint", a trigger tagged "SitPoint" at the end of a taxi path) holds the door pivot
// ("Left" or "Right") as its first child and the seated pose "SitPos".
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"
#include "level/PassengerStatus.h"

namespace eng {
template <class T>
class Type;
class Animator;
class AudioSource;
}  // namespace eng

namespace game {

class PassengerController : public eng::Component {
 public:
  PassengerStatus passengerStatus = PassengerStatus::Idle;
  bool sit = false;  // at a seat point and running the car sequence
  eng::Ref<eng::Transform> sitPos{"PassengerController.sitPos"};
  eng::Ref<eng::Animator> m_Animator{"PassengerController.m_Animator"};
  bool closeDoor = false;  // the walk-away has started and the final step is pending
  eng::Ref<eng::AudioSource> audioSource{"PassengerController.audioSource"};
  eng::Asset<eng::AudioClip> openDoorSound;
  eng::Asset<eng::AudioClip> closeDoorSound;

  // The final step away from the taxi: distance along the passenger's forward axis and its speed.
  static constexpr float kStepAway = 3.5f;
  static constexpr float kStepSpeed = 0.5f;

  static void describe(eng::Type<PassengerController>& t);

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;

  // At the drop-off: start getting out.
  void DropPassenger();
  // End of the final step: stand.
  void Stop();

 private:
  void stepCarSequence(float dt);
  eng::Transform& door() const;
  void swingDoorOpen(float dt);
  void startWalkAway();
  void playOnce(const eng::Asset<eng::AudioClip>& clip);
};

}  // namespace game
