#pragma once
// FreeRideBumper: counts the taxi's knocks for free ride's tip and stars. Free ride adds it to the taxi.
// A knock is a contact at more than kKnockSpeed with anything that moves (cars, poles, people) or
// with a wall or kerb side (a contact normal closer to level than to upright); the road under the
// wheels is no knock. Contacts within kQuietSeconds of the last knock are the same knock.
#include "engine/core/Component.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class FreeRideBumper : public eng::Component {
 public:
  int hits = 0;

  static constexpr float kKnockSpeed = 1.0f;  // m/s
  static constexpr double kQuietSeconds = 0.5;

  static void describe(eng::Type<FreeRideBumper>& t);

  void onCollisionEnter(eng::Collision& collision) override;

 private:
  double lastHit_ = -1e9;
};

}  // namespace game
