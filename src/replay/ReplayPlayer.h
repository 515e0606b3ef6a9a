#pragma once
// ReplayPlayer: plays a recorded run back, headless or in the window, in a world of its own.
//
// The world it makes starts where the run did: the same content, clocks, random generators, store and
// shared level state; then each frame gets the recorded frame time, driving inputs, keys and presses,
// and nothing else: a watcher's own keys and clicks are dropped while it plays. Its store is a
// scratch copy in `replays/playback/` of the data folder, so watching a run never pays or unlocks
// anything.
//
// Every kPoseEvery frames the taxi is checked against the recorded pose: a run that goes its own way
// (it should never: the game is deterministic, but content or state the replay does not hold could
// differ) stops with one line, and is never shown wrong.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "replay/Replay.h"

namespace eng {
class World;
}

namespace replay {

class ReplayPlayer {
 public:
  enum class State { Playing, Finished, WentAstray };

  ReplayPlayer(Replay replay, eng::World& world);
  ~ReplayPlayer();
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // A world set up for `replay`, with its first scene loaded or its load requested. `dataDir` is the
  // player's data folder (the scratch store goes below it). Null, with `error` set, when the scene does
  // not load.
  static std::unique_ptr<eng::World> makeWorld(const Replay& replay, const std::filesystem::path& contentDir,
                                               const std::filesystem::path& dataDir, bool headless,
                                               std::string& error);

  // Before each World::step: feeds the next recorded frame and sets `realDt` to its time.
  State beforeStep(double& realDt);
  State state() const { return state_; }
  // What went wrong when it went astray: one line.
  const std::string& problem() const { return problem_; }
  const Replay& replay() const { return replay_; }
  size_t frame() const { return next_; }

 private:
  Replay replay_;
  eng::World& world_;
  size_t next_ = 0;
  State state_ = State::Playing;
  std::string problem_;
  bool pressing_ = false;
  int blocker_ = 0;
};

// The scratch data folder a replay plays in, below the player's data folder.
std::filesystem::path playbackDataDir(const std::filesystem::path& dataDir);

}  // namespace replay
