#pragma once
// How the simulated networks behave, read from content/ads-sim.json:
//
//   {
//     "admob":  {"banner": {"fill": 1, "loadDelay": 0.5, "failure": "No ad to show."},
//                "interstitial": {"fill": 0.8, "loadDelay": 1, "showSeconds": 3}, ...},
//     "orvid":  {"rewarded": {...}, "placements": {"Banner": "banner", "video": "interstitial"}},
//     "review": {"delay": 1, "errorProbability": 0, "showSeconds": 2}
//   }
//
// Per network and format: `fill` (chance that a load succeeds, 0 to 1), `loadDelay` (unscaled seconds
// from the request to its answer), `failure` (the error text of a failed load) and, for interstitial and
// rewarded ads, `showSeconds` (how long a shown ad stays up, unscaled). Every setting is optional.
// A problem in the file is reported as one line per problem and the setting keeps its default; a file
// that does not parse leaves every default in place.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/ads/AdTypes.h"

namespace eng {

struct AdBehaviour {
  float fill = 1.0f;
  float loadDelay = 1.0f;
  std::string failure = "No fill";
  float showSeconds = 0.0f;  // full-screen formats only
};

struct ReviewBehaviour {
  float delay = 1.0f;             // unscaled seconds until a review request completes
  float errorProbability = 0.0f;  // chance that the request completes with an error
  float showSeconds = 2.0f;       // how long the review sheet stays open when nobody closes it
};

class AdSimConfig {
 public:
  AdSimConfig();  // the defaults

  // Whether `network` offers `format` at all (Chartboost has interstitials only, and so on).
  static bool supports(AdNetworkId network, AdFormat format);

  const AdBehaviour& behaviour(AdNetworkId network, AdFormat format) const;
  AdBehaviour& behaviour(AdNetworkId network, AdFormat format);

  // Orvid placement id -> the format it serves ("Banner", "video", "rewardedVideo" by default).
  std::map<std::string, AdFormat, std::less<>> orvidPlacements;
  ReviewBehaviour review;

  // Reads the file. Problems are appended as "LABEL: /place: what is wrong"; a missing file is no
  // problem (a content folder without ad settings runs on the defaults).
  static AdSimConfig load(const std::filesystem::path& file, const std::string& label,
                          std::vector<std::string>& problems);
  static AdSimConfig parse(std::string_view text, const std::string& label,
                           std::vector<std::string>& problems);

 private:
  std::array<std::array<AdBehaviour, kAdFormatCount>, kAdNetworkCount> formats_;
};

}  // namespace eng
