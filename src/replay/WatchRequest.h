#pragma once
// WatchRequest: the menus ask to watch a recorded run. The game cannot swap its own world from inside a
// frame, so the screen that asks leaves the file here and ends the world's run; the window then plays
// the replay in a world of its own and comes back to the main menu after it.
#include <filesystem>
#include <optional>

namespace replay {

class WatchRequest {
 public:
  static void ask(std::filesystem::path file);
  // The file asked for since the last take, once.
  static std::optional<std::filesystem::path> take();
  static bool pending();
};

}  // namespace replay
