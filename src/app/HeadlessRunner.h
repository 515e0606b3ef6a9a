#pragma once
// Runs the game without a window: frames of 1/60 s of unscaled time, an optional script, and an exit
// status (0 done, 1 runtime failure such as a failed expect, 2 bad input).
#include <memory>

#include "app/Options.h"

namespace eng {
class World;
}

namespace app {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(const Options& options) : options_(options) {}
  int run();

 private:
  const Options& options_;
};

// Builds the world a run plays in (content, data folder, seed, editor mode) and loads its first scene.
// Returns null (with the reason logged) when the first scene cannot be loaded.
std::unique_ptr<eng::World> startWorld(const Options& options, bool headless);

}  // namespace app
