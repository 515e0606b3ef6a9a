#pragma once
// Runs the game without a window: frames of 1/60 s of unscaled time, an optional script, and an exit
// status (0 done, 1 runtime failure such as a failed expect, 2 bad input).
#include <functional>
#include <memory>
#include <string>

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
  int runReplay();
  const Options& options_;
};

// Builds the world a run plays in (content, data folder, seed, editor mode) and loads its first scene.
// Returns null (with the reason logged) when the first scene cannot be loaded or does not hold the
// taxi --taxi asks for. `beforeLoad` sees the world just before its first scene loads (a recorder).
std::unique_ptr<eng::World> startWorld(
    const Options& options, bool headless,
    const std::function<void(eng::World&, const std::string& scene)>& beforeLoad = {});

// --taxi is a garage index, and which exist is the content's to say: the level scene's PlayerController
// lists its taxis, the garage its showroom. The one error line when the live scene holds taxis and not
// this one; empty when it fits or the scene holds none. A run from the menus reaches those scenes
// later, so the runners ask again whenever the scene changes.
std::string taxiOutOfRange(eng::World& world, int taxi);

}  // namespace app
