#pragma once
// TrafficActive: an activity zone. The pedestrians and cars it lists stand still unless the taxi is inside
// the zone's trigger volume: they are paused from the level's first frame, resumed when the taxi drives
// in and paused again, where they are, when it drives out.
//
// The zone's box collider is expected to be disabled in the scene; it is switched on 3 s after the level
// starts, so a taxi placed inside the zone enters it then and not before.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class PathMover;
}  // namespace eng

namespace game {

class TrafficActive : public eng::Component {
 public:
  std::vector<eng::Ref<eng::PathMover>> spCivilians;  // the zone's pedestrians
  std::vector<eng::Ref<eng::PathMover>> spTraffic;    // the zone's cars

  static void describe(eng::Type<TrafficActive>& t);

  void start() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;

  void ActiveCollider();
  void Env_enable();
  void Env_Disable();
};

}  // namespace game
