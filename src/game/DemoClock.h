#pragma once
// A small stand-in scene component shown until the real game's scenes exist: it counts launches in the
// preference store, runs a timed routine and a repeating scheduled call, and says what it does.
#include "engine/core/Component.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class DemoClock : public eng::Component {
 public:
  int countdown = 5;        // seconds the routine counts down
  float tickPeriod = 1.5f;  // period of the scheduled "Tick"

  static void describe(eng::Type<DemoClock>& t);
  void start() override;
  void Tick();

 private:
  eng::Routine CountDown();
  int ticks_ = 0;
};

}  // namespace game
