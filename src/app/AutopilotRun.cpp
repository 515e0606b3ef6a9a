/*
 * Carries the command line's choices into the autopilot's settings before a run, and turns the
 * autopilot's state after it into the program's exit status.
 */
#include "app/AutopilotRun.h"

#include <iostream>

#include "engine/core/SceneObject.h"

namespace app {

autopilot::Autopilot::Settings autopilotSettings(const Options& options) {
  autopilot::Autopilot::Settings s;
  s.career = options.career;
  s.level = options.level;
  s.taxi = options.taxi;
  s.freeRide = options.freeRide;
  // Without a ride count on the command line, the settings get 0.
  s.rides = options.rides.value_or(0);
  return s;
}

int autopilotStatus(const autopilot::Autopilot& autopilot) {
  if (!autopilot.finished()) {
    std::cerr << "curbside: autopilot: the run ended before the level did\n";
    return 1;
  }
  if (autopilot.exitCode() != 0) std::cerr << "curbside: " << autopilot.reason() << "\n";
  return autopilot.exitCode();
}

}  // namespace app
