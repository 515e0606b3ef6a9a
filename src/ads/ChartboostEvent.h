#pragma once
// ChartboostEvent: the place for Chartboost's events. The game handles none of them (its interstitials
// are read through the network's cache state); the component only publishes itself.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class ChartboostEvent : public eng::Component {
 public:
  static inline eng::Ref<ChartboostEvent> instance{"ChartboostEvent.instance"};

  void wake() override;
};

}  // namespace game
