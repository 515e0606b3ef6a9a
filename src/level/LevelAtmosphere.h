#pragma once
// LevelAtmosphere: the level scene's weather and time of day, one entry per level in each list (written
// by the city builder from content/city/levels.txt). When it wakes it takes the entries of the level
// being played (Constants::level), makes them the current atmosphere and sets the road's grip for it;
// when it goes, the atmosphere is a clear noon again and the road dry. A list too short for the level
// is one scene error and that part of the atmosphere keeps its default.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "level/Atmosphere.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class LevelAtmosphere : public eng::Component {
 public:
  std::vector<Weather> weather;
  std::vector<TimeOfDay> time;

  static inline eng::Ref<LevelAtmosphere> instance{"LevelAtmosphere.instance"};

  static void describe(eng::Type<LevelAtmosphere>& t);
  static void registerEnums();

  // The atmosphere of the level being played; a clear noon outside a level scene.
  static Atmosphere current();

  void wake() override;
  void onDestroy() override;

 private:
  Atmosphere picked_;
};

}  // namespace game
