#pragma once
// TrafficController: a path car that holds still while the taxi, another car, a passenger or the player
// is in its watch volume. Entries and exits are not counted: the first of them to leave lets the car go,
// even if another is still inside.
//
// The car's own object holds the path mover; the handlers hear the car's watch volume and its body alike
// (both belong to the car's rigid body), so only the body's collider objects should carry "car": a watch
// volume tagged "car" would stop every car whose body it reaches as well as its own.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class PathMover;
}  // namespace eng

namespace game {

class TrafficController : public eng::Component {
 public:
  static void describe(eng::Type<TrafficController>& t);

  void start() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;

 private:
  eng::Ref<eng::PathMover> sp{"sp"};
};

}  // namespace game
