#pragma once
// How the command line plays a replay (--replay FILE) and how its run ends the program.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "replay/Replay.h"

namespace eng {
class World;
}
namespace replay {
class ReplayPlayer;
}

namespace app {

// The replay --replay names, checked against the content this run plays; nullopt with one line in
// `error` when it cannot be played.
std::optional<replay::Replay> readReplay(const Options& options, std::string& error);
// The world the replay plays in (its scratch store below the run's data folder).
std::unique_ptr<eng::World> startReplayWorld(const replay::Replay& replay, const Options& options,
                                             bool headless, std::string& error);
// The exit status once the player stopped: 0 when the run played through as recorded (told in one line
// on `out`), 1 with one line on standard error when it went its own way.
int replayStatus(const replay::ReplayPlayer& player, eng::World& world, std::ostream& out);

}  // namespace app
