#include "app/Options.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Str.h"

namespace app {
namespace {

bool toInt(const std::string& s, long long& out) {
  return eng::parseInteger(s, out);
}
bool toDouble(const std::string& s, double& out) {
  return eng::parseNumber(s, out);
}

}  // namespace

std::optional<long long> Options::frameLimit() const {
  if (frames) return *frames;
  if (seconds) return static_cast<long long>(std::llround(*seconds * 60.0));
  return std::nullopt;
}

std::string usage() {
  return "usage: curbside [--headless] [--scene NAME] [--level N] [--taxi K] [--seed S]\n"
         "                [--seconds T | --frames N] [--script FILE] [--autopilot [--career]]\n"
         "                [--data-dir DIR] [--log FILE] [--screenshot FILE --at SECONDS]\n"
         "                [--editor-mode] [--fullscreen] [--stats] [--quality 0|1|2] [--content DIR]\n"
         "       curbside check [DIR]\n"
         "       curbside prefs [--data-dir DIR]\n"
         "       curbside prefs set KEY VALUE [--data-dir DIR]\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  size_t i = 0;
  if (i < args.size() && args[i] == "check") {
    o.command = Options::Command::Check;
    ++i;
    if (i < args.size() && args[i].rfind("--", 0) != 0) o.checkDir = args[i++];
  } else if (i < args.size() && args[i] == "prefs") {
    o.command = Options::Command::Prefs;
    ++i;
    if (i < args.size() && args[i] == "set") {
      o.command = Options::Command::PrefsSet;
      if (i + 2 >= args.size()) {
        error = "prefs set needs KEY and VALUE";
        return std::nullopt;
      }
      o.prefsKey = args[i + 1];
      long long v;
      if (!toInt(args[i + 2], v) || v < INT32_MIN || v > INT32_MAX) {
        error = eng::str("prefs set: '", args[i + 2], "' is not a whole number");
        return std::nullopt;
      }
      if (o.prefsKey.empty()) {
        error = "prefs set: the key is empty";
        return std::nullopt;
      }
      o.prefsValue = static_cast<int>(v);
      i += 3;
    }
  }
  auto value = [&](const std::string& opt) -> std::optional<std::string> {
    if (i + 1 >= args.size()) {
      error = eng::str(opt, " needs a value");
      return std::nullopt;
    }
    return args[++i];
  };
  bool playOnly = false;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.command = Options::Command::Help;
      return o;
    }
    if (a == "--data-dir") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.dataDir = *v;
      continue;
    }
    if (a == "--content") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.contentDir = *v;
      continue;
    }
    if (a == "--log") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.logFile = *v;
      continue;
    }
    playOnly = true;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--career") {
      o.career = true;
    } else if (a == "--editor-mode") {
      o.editorMode = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--scene") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.scene = *v;
    } else if (a == "--script") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.script = *v;
    } else if (a == "--screenshot") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (a == "--quality") {
      auto v = value(a);
      if (!v) return std::nullopt;
      long long n;
      if (!toInt(*v, n) || n < 0 || n > 2) {
        error = eng::str("--quality: '", *v, "' is not 0 (low), 1 (medium) or 2 (high)");
        return std::nullopt;
      }
      o.quality = static_cast<int>(n);
    } else if (a == "--level" || a == "--taxi" || a == "--seed" || a == "--frames") {
      auto v = value(a);
      if (!v) return std::nullopt;
      long long n;
      if (!toInt(*v, n) || n < 0) {
        error = eng::str(a, ": '", *v, "' is not a whole number of 0 or more");
        return std::nullopt;
      }
      if (a == "--level") {
        if (n > 9) {
          error = eng::str("--level: ", n, " is out of range (levels are 0 to 9)");
          return std::nullopt;
        }
        o.level = static_cast<int>(n);
      } else if (a == "--taxi") {
        if (n > 99) {
          error = eng::str("--taxi: ", n, " is out of range");
          return std::nullopt;
        }
        o.taxi = static_cast<int>(n);
      } else if (a == "--seed") {
        o.seed = static_cast<uint64_t>(n);
      } else {
        o.frames = n;
      }
    } else if (a == "--seconds" || a == "--at") {
      auto v = value(a);
      if (!v) return std::nullopt;
      double d;
      if (!toDouble(*v, d) || d < 0) {
        error = eng::str(a, ": '", *v, "' is not a number of seconds");
        return std::nullopt;
      }
      if (a == "--seconds")
        o.seconds = d;
      else
        o.screenshotAt = d;
    } else {
      error = eng::str("unknown option '", a, "'");
      return std::nullopt;
    }
  }
  if (playOnly && o.command != Options::Command::Play) {
    error = "that option only applies when playing";
    return std::nullopt;
  }
  if (o.seconds && o.frames) {
    error = "give --seconds or --frames, not both";
    return std::nullopt;
  }
  if (o.screenshotAt && o.screenshot.empty()) {
    error = "--at needs --screenshot FILE";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
