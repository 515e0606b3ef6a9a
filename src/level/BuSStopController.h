#pragma once
// BuSStopController: on every pick-up and drop-off point. Answers the taxi's "PickPassengers" (draws how
// many of the waiting passengers board and sends them along the taxi's paths) and "DropPassengers", and
// removes the point's trigger volumes so that a served point cannot be served again.
//
// The waiting passengers are the point's direct children; passenger i walks path i.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class BuSStopController : public eng::Component {
 public:
  static void describe(eng::Type<BuSStopController>& t);

  // numOfSitPoints: the taxi's paths, one per seat.
  void PickPassengers(const eng::Value& numOfSitPoints);
  void DropPassengers();

 private:
  void removeVolumes();
};

}  // namespace game
