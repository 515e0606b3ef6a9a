#pragma once
// PickandDropController: on the player's taxi. Turns the taxi's contacts with the trigger volumes of
// pick-up and drop-off points into the job flow: recognises a correct park (at least three contacts at
// once, heading within arccos 0.8 of the point's "direction"), freezes the taxi while passengers get in
// or out, pays the fare, moves the level on and gives control back when the passengers are done. It also
// writes the parking messages, records checkpoints for the reset button and sets the camera's far plane
// in checkpoint, "city" and "offroad" zones.
//
// A point's position object holds the point (tagged "PickPoint" or "DropPoint", carrying its trigger
// volumes and a BuSStopController) and two siblings of it: "direction", whose forward axis is the heading
// the taxi must stand in, and "p", the point's marker.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class PathContainer;
}  // namespace eng

namespace game {

class PassengerController;

class PickandDropController : public eng::Component {
 public:
  std::vector<eng::Ref<eng::PathContainer>> paths;  // one per seat, collected at start
  int parkCounter = 0;                              // contacts with point volumes, never below 0
  bool parked = false;
  std::vector<eng::Ref<PassengerController>> passengerController;  // the riders at a drop-off
  float dotproduct = 0.0f;                                         // alignment at the last pick-up contact
  float dotproduct1 = 0.0f;                                        // alignment at the last drop-off contact

  // The last checkpoint passed; none at level start and after a "city" zone.
  static inline eng::Ref<eng::Transform> lastVisitPoint{"PickandDropController.lastVisitPoint"};

  static constexpr float kParkAlignment = 0.8f;
  static constexpr int kParkContacts = 3;

  static void describe(eng::Type<PickandDropController>& t);

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;
  void onCollisionEnter(eng::Collision& collision) override;

  // Solid contacts the taxi met at more than kKnockSpeed since the level began: a level without any is
  // a clean one (three stars are for fast, clean levels).
  int knocks() const { return knocks_; }
  static constexpr float kKnockSpeed = 1.5f;  // m/s: a kerb brushed or a bay nudged into is no knock

  // true freezes the taxi (controls hidden, no player control, kinematic body); false frees it.
  void ControlOnOff(bool t);
  void CheckControls();
  void activeControlTest();

  eng::Routine WrongParked(float t);
  eng::Routine StopDialoug(float t);
  eng::Routine waitToClearMessage();
  eng::Routine TaxiParkedForPick(eng::Ref<eng::SceneObject> other);
  eng::Routine TaxiParkedForDrop(eng::Ref<eng::SceneObject> other);

 private:
  // Cosine of the angle between the taxi's heading and that of the point's "direction" sibling.
  float alignmentWith(const eng::SceneObject& point) const;
  int passengersInside() const;
  void setMessage(const char* text);
  void setFarPlane(float distance);

  int knocks_ = 0;
};

}  // namespace game
