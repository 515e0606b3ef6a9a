/*
 * Turns the command line into an Options value, or into one error line. parseOptions() first
 * settles the command (play unless check or prefs comes first), then reads the options from left
 * to right, and last tests the combinations, which can only be judged once all are known. Options
 * that were not given stay empty optionals, so that an explicit 0 still counts as given.
 * frameLimit() later turns --frames or --seconds into one number of frames for the runners.
 */
#include "app/Options.h"

#include <climits>
#include <cmath>

#include "engine/core/Str.h"

namespace app {
namespace {

// A whole number of 0 to `max` ("300", "1e5"). One past `max` is told apart from one that is no whole
// number at all, also when it has more digits than a long long holds: the range is checked on the double
// before it is converted.
enum class Count { Ok, NotWhole, TooLarge };
// Text that parseInteger() turns down gets a second chance as a double: "1e5" becomes 100000,
// while "2.5" and "-3" are NotWhole. `out` is only meaningful when the result is Ok.
Count count(const std::string& text, long long max, long long& out) {
  if (eng::parseInteger(text, out))
    return out < 0 ? Count::NotWhole : out > max ? Count::TooLarge : Count::Ok;
  double d;
  // Comparing with floor() also turns down NaN, which equals nothing. Infinity passes here and is
  // caught as TooLarge by the next test.
  if (!eng::parseNumber(text, d) || d < 0 || d != std::floor(d)) return Count::NotWhole;
  // Must come before the cast, because converting a double that does not fit a long long is
  // undefined behaviour.
  if (d >= std::ldexp(1.0, 63)) return Count::TooLarge;  // no long long holds it
  out = static_cast<long long>(d);
  return out > max ? Count::TooLarge : Count::Ok;
}

}  // namespace

// Seconds are rounded to the nearest frame at 60 a second: 0.5 gives 30, and 0.01 gives 1. An
// empty result leaves the length of the run to the caller.
std::optional<long long> Options::frameLimit() const {
  if (frames) return *frames;
  if (seconds) return static_cast<long long>(std::llround(*seconds * 60.0));
  return std::nullopt;
}

std::string usage() {
  return "usage: curbside [--headless] [--scene NAME] [--level N] [--taxi K] [--seed S]\n"
         "                [--seconds T | --frames N] [--script FILE] [--autopilot [--career]]\n"
         "                [--free-ride [--rides N]]\n"
         "                [--data-dir DIR] [--log FILE] [--screenshot FILE --at SECONDS]\n"
         "                [--editor-mode] [--fullscreen] [--stats] [--steady] [--quality 0|1|2]\n"
         "                [--content DIR] [--replay FILE]\n"
         "       curbside check [DIR]\n"
         "       curbside prefs [--data-dir DIR]\n"
         "       curbside prefs set KEY VALUE [--data-dir DIR]\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, OptionsError& error) {
  // Fills `error` and returns nullopt, so each failure can be a single return statement. The usage
  // text is asked for only when the command itself is unknown.
  auto fail = [&](std::string line, bool showUsage = false) -> std::optional<Options> {
    error.line = std::move(line);
    error.showUsage = showUsage;
    return std::nullopt;
  };
  Options o;
  size_t i = 0;
  if (i < args.size() && args[i] == "check") {
    o.command = Options::Command::Check;
    ++i;
    // An argument that begins with "--" is left for the option loop, so `check --content DIR` does
    // not take "--content" for the folder.
    if (i < args.size() && args[i].rfind("--", 0) != 0) o.checkDir = args[i++];
  } else if (i < args.size() && args[i] == "prefs") {
    o.command = Options::Command::Prefs;
    ++i;
    if (i < args.size() && args[i] == "set") {
      o.command = Options::Command::PrefsSet;
      // i stands on "set" here. `prefs set KEY 5` has four arguments with i = 1, so i + 2 = 3 is
      // the last one; without the value this fails before args[i + 2] is read.
      if (i + 2 >= args.size()) return fail("prefs set needs KEY and VALUE");
      o.prefsKey = args[i + 1];
      long long v;
      // The preference is kept as an int, so the range is tested on the long long before the cast
      // below. Negative values are allowed.
      if (!eng::parseInteger(args[i + 2], v) || v < INT32_MIN || v > INT32_MAX)
        return fail(eng::str("prefs set: '", args[i + 2], "' is not a whole number"));
      if (o.prefsKey.empty()) return fail("prefs set: the key is empty");
      o.prefsValue = static_cast<int>(v);
      i += 3;
    } else if (i < args.size() && args[i].rfind("-", 0) != 0) {
      return fail(eng::str("unknown command 'prefs ", args[i], "'"), true);
    }
  } else if (i < args.size() && !args[i].empty() && args[i][0] != '-') {
    return fail(eng::str("unknown command '", args[i], "'"), true);
  }
  std::string value;
  // Moves i onto the value, and the loop's own ++i then steps past it. The value is taken whatever
  // it looks like, so "--level -1" reaches the range message instead of being read as an option.
  auto takeValue = [&] {
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
  };
  std::string playOnly;  // the first option that only applies when playing
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Returns at once: whatever follows --help is not read, and the combination tests are
      // skipped.
      o.command = Options::Command::Help;
      return o;
    }
    // Each option that reads `value` below must be named here. One left out would see the value of
    // an earlier option, and its own would be parsed as the next option.
    const bool takesValue = a == "--data-dir" || a == "--content" || a == "--log" || a == "--scene" ||
                            a == "--script" || a == "--screenshot" || a == "--level" || a == "--taxi" ||
                            a == "--seed" || a == "--frames" || a == "--seconds" || a == "--at" ||
                            a == "--quality" || a == "--replay" || a == "--rides";
    if (takesValue && !takeValue()) return fail(eng::str(a, " needs a value"));
    if (a == "--data-dir") {
      o.dataDir = value;
      continue;
    }
    if (a == "--content") {
      o.contentDir = value;
      continue;
    }
    if (a == "--log") {
      o.logFile = value;
      continue;
    }
    // The three options above have already continued, which is what lets them go with check and
    // prefs as well. Everything from here on marks the run as a playing one.
    if (playOnly.empty()) playOnly = a;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--career") {
      o.career = true;
    } else if (a == "--free-ride") {
      o.freeRide = true;
    } else if (a == "--editor-mode") {
      o.editorMode = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--steady") {
      o.steady = true;
    } else if (a == "--scene") {
      o.scene = value;
    } else if (a == "--script") {
      o.script = value;
    } else if (a == "--replay") {
      o.replay = value;
    } else if (a == "--screenshot") {
      o.screenshot = value;
    } else if (a == "--quality") {
      long long n = 0;
      if (count(value, 2, n) != Count::Ok)
        return fail(eng::str("--quality: '", value, "' is not 0 (low), 1 (medium) or 2 (high)"));
      o.quality = static_cast<int>(n);
    } else if (a == "--rides") {
      long long n = 0;
      // count() accepts 0, so the lower bound needs its own test.
      if (count(value, 100000, n) != Count::Ok || n < 1)
        return fail(eng::str("--rides: '", value, "' is not a whole number from 1 to 100000"));
      o.rides = static_cast<int>(n);
    } else if (a == "--level" || a == "--taxi" || a == "--seed" || a == "--frames") {
      // The taxi's range is the scene's to say (the runner checks it once a scene holds taxis); here
      // only what an int holds.
      const long long max = a == "--level"  ? 9
                            : a == "--taxi" ? INT_MAX
                            : a == "--seed" ? LLONG_MAX
                                            : kLongestRunFrames;
      long long n = 0;
      // --seed can be TooLarge although its maximum is LLONG_MAX: 1e19 is stopped by the 2^63 test
      // in count().
      switch (count(value, max, n)) {
        case Count::NotWhole:
          return fail(eng::str(a, ": '", value, "' is not a whole number of 0 or more"));
        case Count::TooLarge:
          if (a == "--level")
            return fail(eng::str("--level: ", value, " is out of range (levels are 0 to 9)"));
          if (a == "--frames")
            return fail(eng::str("--frames: ", value, " is more than a day of game time (", kLongestRunFrames,
                                 " frames)"));
          // Only --taxi and --seed get this far; the other two have named their own limits above.
          return fail(eng::str(a, ": ", value, " is out of range"));
        case Count::Ok:
          break;
      }
      if (a == "--level")
        o.level = static_cast<int>(n);
      else if (a == "--taxi")
        o.taxi = static_cast<int>(n);
      else if (a == "--seed")
        o.seed = static_cast<uint64_t>(n);
      else
        o.frames = n;
    } else if (a == "--seconds" || a == "--at") {
      double d;
      if (!eng::parseNumber(value, d) || d < 0)
        return fail(eng::str(a, ": '", value, "' is not a number of seconds"));
      if (d > kLongestRunSeconds)
        return fail(
            eng::str(a, ": ", value, " is more than a day of game time (", kLongestRunSeconds, " s)"));
      if (a == "--seconds")
        o.seconds = d;
      else
        o.screenshotAt = d;
    } else {
      return fail(eng::str("unknown option '", a, "'"));
    }
  }
  // Names the first offending option: `check --headless --stats` complains about --headless.
  if (!playOnly.empty() && o.command != Options::Command::Play)
    return fail(eng::str(playOnly, " only applies when playing"));
  // Presence is what counts, so --seconds 0 --frames 0 is refused too.
  if (o.seconds && o.frames) return fail("give --seconds or --frames, not both");
  if (o.screenshotAt && o.screenshot.empty()) return fail("--at needs --screenshot FILE");
  // A replay brings its own start and its own input.
  if (!o.replay.empty()) {
    if (o.autopilot) return fail("--replay plays a recorded run; it cannot take --autopilot");
    if (!o.script.empty()) return fail("--replay plays a recorded run; it cannot take --script");
    if (!o.scene.empty() || o.level || o.taxi || o.seed)
      return fail(
          "--replay plays the level, taxi and seed it recorded; leave out --scene, --level, --taxi and "
          "--seed");
  }
  // Both options are required: --rides 5 with only --autopilot fails here.
  if (o.rides && !(o.freeRide && o.autopilot)) return fail("--rides needs --autopilot --free-ride");
  return o;
}

}  // namespace app
