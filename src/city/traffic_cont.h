#pragma once
// traffic_cont: a path car that cruises at a random speed of 5 or 6, stops dead (wheels still) when a car,
// a pedestrian or the taxi comes into its watch volume, and sets off again 1 or 2 s after one of them has
// left, at a freshly drawn speed. Every exit schedules its own restart and a new entry cancels none, so a
// restart already pending still happens.
//
// As with TrafficController, the handlers hear the car's watch volume and its body alike; keep the tag
// "car" on the body's collider objects and off the watch volume.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class PathMover;
class WheelRotator;
}  // namespace eng

namespace game {

class traffic_cont : public eng::Component {
 public:
  eng::Ref<eng::WheelRotator> rs{"rs"};
  eng::Ref<eng::WheelRotator> rs1{"rs1"};
  eng::Ref<eng::WheelRotator> rs2{"rs2"};
  eng::Ref<eng::WheelRotator> rs3{"rs3"};

  static void describe(eng::Type<traffic_cont>& t);

  void start() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;

  // Sets off again: a new speed of 5 or 6 and the wheels turning.
  void st();

 private:
  void setWheels(bool running);

  eng::Ref<eng::PathMover> sp{"sp"};
};

}  // namespace game
