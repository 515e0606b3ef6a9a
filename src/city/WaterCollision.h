#pragma once
// WaterCollision: a water or drop zone. The taxi entering it fails the level at any speed, with "You drop
// into water..." or, for a zone not marked as water, "You dropped...". Every entry fails again; the level's
// screens end a level only once.
#include "engine/core/Component.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class WaterCollision : public eng::Component {
 public:
  bool isWater = true;  // only chooses the failure text

  static void describe(eng::Type<WaterCollision>& t);

  void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
