/*
 * Supplies the settings of the simulated ad networks: built-in defaults, overlaid with what a JSON
 * file gives. load() reads the file and parse() walks it by section, then by format, handing each
 * object to a reader that overwrites single fields. Mistakes do not stop the reading: each adds a
 * line with its path to `problems`, and the setting concerned keeps its default. The support table
 * decides which network and format pairs are accepted.
 */
#include "engine/platform/ads/AdSimConfig.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Str.h"
#include "engine/scene/SceneLoader.h"

namespace eng {

using nlohmann::json;

namespace {

// Indexed by the numeric values of AdNetworkId and AdFormat, so rows and columns must stay in the
// order of those enums. A new network or format needs its own row or column here.
constexpr bool kSupported[kAdNetworkCount][kAdFormatCount] = {
    // banner interstitial rewarded native
    {true, true, true, true},     // admob
    {true, true, true, false},    // audience
    {false, true, true, false},   // applovin
    {false, true, false, false},  // chartboost
    {true, true, true, false},    // orvid
};

bool fullScreen(AdFormat f) {
  return f == AdFormat::Interstitial || f == AdFormat::Rewarded;
}

std::string supportedList(AdNetworkId n) {
  std::string out;
  for (int f = 0; f < kAdFormatCount; ++f)
    if (kSupported[static_cast<int>(n)][f]) out += str(out.empty() ? "" : ", ", adFormatName(AdFormat(f)));
  return out;
}

// A number within [lo, hi], or a problem line.
bool readNumber(const json& j, float lo, float hi, float& out, const std::string& at,
                std::vector<std::string>& problems) {
  if (!j.is_number()) {
    problems.push_back(str(at, ": expected a number from ", lo, " to ", hi, ", got ", j.dump()));
    return false;
  }
  double v = j.get<double>();
  // Checked as a double before narrowing, so 1.00000001 is refused for a limit of 1 even though it
  // would round to 1 as a float. On failure `out` is not written, which is how a default survives
  // a bad value.
  if (!std::isfinite(v) || v < lo || v > hi) {
    problems.push_back(str(at, ": expected a number from ", lo, " to ", hi, ", got ", j.dump()));
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

// An hour is far beyond any delay a test or a player would want; larger values are typing mistakes.
constexpr float kMaxSeconds = 3600.0f;

// Each setting stands alone: a bad fill is reported and keeps its default, while a valid loadDelay
// beside it still takes effect. Keys missing from the object change nothing.
void readBehaviour(const json& j, AdFormat format, AdBehaviour& b, const std::string& at,
                   std::vector<std::string>& problems) {
  if (!j.is_object()) {
    problems.push_back(str(at, ": expected an object with fill, loadDelay, failure",
                           fullScreen(format) ? ", showSeconds" : ""));
    return;
  }
  for (auto& [key, value] : j.items()) {
    std::string place = str(at, "/", key);
    if (key == "fill") {
      readNumber(value, 0, 1, b.fill, place, problems);
    } else if (key == "loadDelay") {
      readNumber(value, 0, kMaxSeconds, b.loadDelay, place, problems);
    } else if (key == "failure") {
      if (value.is_string())
        b.failure = value.get<std::string>();
      else
        problems.push_back(str(place, ": expected a text, got ", value.dump()));
    } else if (key == "showSeconds" && fullScreen(format)) {
      readNumber(value, 0, kMaxSeconds, b.showSeconds, place, problems);
    } else if (key == "showSeconds") {
      // The key is known but does not apply to banner or native ads, so it gets its own message
      // instead of "unknown setting".
      problems.push_back(str(place, ": only interstitial and rewarded ads cover the screen"));
    } else {
      problems.push_back(str(place, ": unknown setting (expected fill, loadDelay, failure",
                             fullScreen(format) ? ", showSeconds)" : ")"));
    }
  }
}

// Follows the same rules as readBehaviour(): values are range-checked one by one, and a bad or
// missing one leaves its field as it was.
void readReview(const json& j, ReviewBehaviour& r, const std::string& at,
                std::vector<std::string>& problems) {
  if (!j.is_object()) {
    problems.push_back(str(at, ": expected an object with delay, errorProbability, showSeconds"));
    return;
  }
  for (auto& [key, value] : j.items()) {
    std::string place = str(at, "/", key);
    if (key == "delay")
      readNumber(value, 0, kMaxSeconds, r.delay, place, problems);
    else if (key == "errorProbability")
      readNumber(value, 0, 1, r.errorProbability, place, problems);
    else if (key == "showSeconds")
      readNumber(value, 0, kMaxSeconds, r.showSeconds, place, problems);
    else
      problems.push_back(str(place, ": unknown setting (expected delay, errorProbability, showSeconds)"));
  }
}

// Anything but an object leaves the default placements in force. An object replaces them even when
// it is empty or when all its entries were rejected, and then no placement exists.
void readPlacements(const json& j, std::map<std::string, AdFormat, std::less<>>& out, const std::string& at,
                    std::vector<std::string>& problems) {
  if (!j.is_object()) {
    problems.push_back(str(at, ": expected an object of placement id -> banner, interstitial or rewarded"));
    return;
  }
  std::map<std::string, AdFormat, std::less<>> read;
  for (auto& [id, value] : j.items()) {
    std::string place = str(at, "/", id);
    // A value that is not text becomes nullopt here, so it shares the error path of an unknown
    // format name.
    auto format = value.is_string() ? adFormatFromName(value.get<std::string>()) : std::nullopt;
    // The table row for Orvid has no native format, so "native" is refused here although it is a
    // format elsewhere. Testing `format` first keeps an empty optional from being dereferenced.
    if (!format || !kSupported[static_cast<int>(AdNetworkId::Orvid)][static_cast<int>(*format)]) {
      problems.push_back(str(place, ": expected banner, interstitial or rewarded, got ", value.dump()));
      continue;
    }
    read[id] = *format;
  }
  // The list replaces the defaults as a whole: a placement left out does not exist.
  out = std::move(read);
}

}  // namespace

// Fills every network and format pair, including unsupported ones, so behaviour() has an entry for
// any pair. Delays depend on the format alone, and the failure text on the network alone.
AdSimConfig::AdSimConfig() {
  const char* failures[kAdNetworkCount] = {"No ad to show.", "No fill", "No ad available", "No ad found",
                                           "No fill for this placement"};
  for (int n = 0; n < kAdNetworkCount; ++n)
    for (int f = 0; f < kAdFormatCount; ++f) {
      AdBehaviour& b = formats_[n][f];
      b.failure = failures[n];
      switch (AdFormat(f)) {
        case AdFormat::Banner:
          b.loadDelay = 0.5f;
          break;
        case AdFormat::Interstitial:
          b.loadDelay = 1.0f;
          b.showSeconds = 3.0f;
          break;
        case AdFormat::Rewarded:
          b.loadDelay = 1.5f;
          b.showSeconds = 5.0f;
          break;
        // Like banners, native ads do not cover the screen, so showSeconds is not set for them.
        case AdFormat::Native:
          b.loadDelay = 1.0f;
          break;
      }
    }
  orvidPlacements = {
      {"Banner", AdFormat::Banner}, {"video", AdFormat::Interstitial}, {"rewardedVideo", AdFormat::Rewarded}};
}

bool AdSimConfig::supports(AdNetworkId network, AdFormat format) {
  return kSupported[static_cast<int>(network)][static_cast<int>(format)];
}

const AdBehaviour& AdSimConfig::behaviour(AdNetworkId network, AdFormat format) const {
  return formats_[static_cast<int>(network)][static_cast<int>(format)];
}

// The writable form lets parse() change an entry in place; neither form checks supports().
AdBehaviour& AdSimConfig::behaviour(AdNetworkId network, AdFormat format) {
  return formats_[static_cast<int>(network)][static_cast<int>(format)];
}

AdSimConfig AdSimConfig::load(const std::filesystem::path& file, const std::string& label,
                              std::vector<std::string>& problems) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::error_code ec;
    // A file that does not exist is a normal case and gives the defaults silently; only one that
    // exists but cannot be opened is reported.
    if (std::filesystem::exists(file, ec)) problems.push_back(str(label, ": cannot be read"));
    return AdSimConfig();
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), label, problems);
}

// Starts from a fully defaulted object and overwrites only what the text names, so a result is
// returned in every case and `problems` tells whether anything was ignored.
AdSimConfig AdSimConfig::parse(std::string_view text, const std::string& label,
                               std::vector<std::string>& problems) {
  AdSimConfig c;
  json doc;
  std::string error;
  // Text that does not parse yields no partial settings: the defaults are returned as a whole.
  if (!SceneLoader::parse(text, doc, error)) {
    problems.push_back(str(label, ": ", error, " (every ad setting keeps its default)"));
    return c;
  }
  if (!doc.is_object()) {
    problems.push_back(str(label,
                           ": expected an object with sections admob, audience, applovin, chartboost, "
                           "orvid, review"));
    return c;
  }
  for (auto& [section, value] : doc.items()) {
    // Problem paths grow from here level by level; a fill under admob and banner is reported at
    // /admob/banner/fill after the label.
    std::string at = str(label, ": /", section);
    if (section == "review") {
      readReview(value, c.review, at, problems);
      continue;
    }
    auto network = adNetworkFromName(section);
    if (!network) {
      problems.push_back(str(at,
                             ": unknown section (expected admob, audience, applovin, chartboost, orvid, "
                             "review)"));
      continue;
    }
    if (!value.is_object()) {
      problems.push_back(str(at, ": expected an object of formats (", supportedList(*network), ")"));
      continue;
    }
    for (auto& [key, settings] : value.items()) {
      std::string place = str(at, "/", key);
      // Has to come before the format lookup, because "placements" is not a format and would be
      // reported as one that does not exist. For the other networks it does fall through to that
      // error.
      if (*network == AdNetworkId::Orvid && key == "placements") {
        readPlacements(settings, c.orvidPlacements, place, problems);
        continue;
      }
      auto format = adFormatFromName(key);
      if (!format || !supports(*network, *format)) {
        problems.push_back(str(place, ": ", section, " has no such format (expected ",
                               supportedList(*network),
                               *network == AdNetworkId::Orvid ? ", placements)" : ")"));
        continue;
      }
      // The reference points into `c`, so accepted values take effect at once and the rest keep
      // what the constructor set.
      readBehaviour(settings, *format, c.behaviour(*network, *format), place, problems);
    }
  }
  return c;
}

}  // namespace eng
