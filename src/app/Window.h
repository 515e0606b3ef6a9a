#pragma once
// The windowed game, provided by the client (SDL2, OpenGL, ImGui).
#include "app/Options.h"

namespace app {

// Whether this machine can open a window (a display is set, or SDL's offscreen driver is asked for).
bool windowAvailable();
// Runs the game in a window until it closes. Exit status as for the headless runner.
int runWindow(const Options& options);

}  // namespace app
