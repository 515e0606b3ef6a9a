#pragma once
// How the command line starts the autopilot and how its run ends the program.
#include "app/Options.h"
#include "autopilot/Autopilot.h"

namespace app {

// The autopilot the command line asks for (--career, --level, --taxi).
autopilot::Autopilot::Settings autopilotSettings(const Options& options);
// The exit status of a run the autopilot played; a failure, or a run that ended before the autopilot
// was done, is explained in one line on standard error.
int autopilotStatus(const autopilot::Autopilot& autopilot);

}  // namespace app
