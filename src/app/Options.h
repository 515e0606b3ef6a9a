#pragma once
// The command line of `curbside`. Wrong options are reported in one line (exit status 2).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  enum class Command { Play, Check, Prefs, PrefsSet, Help };
  Command command = Command::Play;

  bool headless = false;
  std::string scene;              // start scene; empty = first in the build order
  std::optional<int> level;       // zero-based level index for the level scene
  std::optional<int> taxi;        // garage index of the taxi
  std::optional<uint64_t> seed;   // none: drawn from the clock
  std::optional<double> seconds;  // headless frames of 1/60 s of unscaled time
  std::optional<long long> frames;
  std::filesystem::path script;
  bool autopilot = false;
  bool career = false;       // the autopilot plays on through every level (with --autopilot)
  bool freeRide = false;     // the level scene plays free ride
  std::optional<int> rides;  // with --autopilot --free-ride: stop after this many delivered rides
  std::filesystem::path dataDir;
  std::filesystem::path logFile;
  std::filesystem::path screenshot;
  std::optional<double> screenshotAt;
  bool editorMode = false;
  bool fullscreen = false;
  bool stats = false;
  bool steady = false;               // --steady: window frames of 1/60 s of game time (see WindowSettings)
  std::optional<int> quality;        // --quality: graphics setting for this run (0 low, 1 medium, 2 high)
  std::filesystem::path contentDir;  // empty: the built-in content folder
  std::filesystem::path replay;      // --replay FILE: play a recorded run back

  std::filesystem::path checkDir;  // curbside check [DIR]
  std::string prefsKey;            // curbside prefs set KEY VALUE
  int prefsValue = 0;

  // Total frames the run may last; none = until the script ends (headless) or the window closes.
  std::optional<long long> frameLimit() const;
};

// The longest run the command line or a script may ask for: a day of game time. Far past any level, and
// far inside what a frame count holds (1e18 s once overflowed to no frames at all).
inline constexpr double kLongestRunSeconds = 24.0 * 60 * 60;
inline constexpr long long kLongestRunFrames = 24LL * 60 * 60 * 60;

struct OptionsError {
  std::string line;        // one line: the option and what is wrong with it
  bool showUsage = false;  // the words name no command at all: the whole usage helps more than the line
};

// Parses argv. On a problem returns nullopt and fills `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, OptionsError& error);
std::string usage();

}  // namespace app
