#pragma once
// navmeshTraffic: a car that drives freely over the navigation mesh, round a circuit of destination points
// without end. Driving through any "navdest" volume sends it on to the next point of the circuit (after
// the last, the first). Touching another car stops it for 1 s; the taxi, a passenger or the player
// leaving its volume ends such a stop at once. The taxi itself never stops it.
//
// The car's object holds its navigation agent, a kinematic body and its watch volume; the destination
// volumes are heard through the car's body.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class NavAgent;
class Transform;
}  // namespace eng

namespace game {

class navmeshTraffic : public eng::Component {
 public:
  eng::Ref<eng::Transform> dest{"dest"};  // the point being driven to
  bool stop = false;                      // stand still
  std::vector<eng::Ref<eng::Transform>> destinations;
  int count = 0;  // index of the current destination; the scene's value is where the circuit begins

  static void describe(eng::Type<navmeshTraffic>& t);

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;

  // Ends a stop; runs once per stop, cancelling every restart still scheduled.
  void StartToMove();

 private:
  void driveToDest();

  eng::Ref<eng::NavAgent> agent{"agent"};
};

}  // namespace game
