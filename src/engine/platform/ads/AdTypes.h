#pragma once
// Small value types shared by the simulated ad networks: which network and format, the record of every
// call the game made, and read-only snapshots of what covers the screen (for the window and tests).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

enum class AdNetworkId { Admob, Audience, AppLovin, Chartboost, Orvid };
enum class AdFormat { Banner, Interstitial, Rewarded, Native };

inline constexpr int kAdNetworkCount = 5;
inline constexpr int kAdFormatCount = 4;

// "admob", "audience", "applovin", "chartboost", "orvid": the section names of ads-sim.json and of records.
const char* adNetworkName(AdNetworkId network);
// "banner", "interstitial", "rewarded", "native".
const char* adFormatName(AdFormat format);
std::optional<AdNetworkId> adNetworkFromName(std::string_view name);
std::optional<AdFormat> adFormatFromName(std::string_view name);

// One call the game made into a network or service, in call order. `network` is one of the network names
// above, or "review" / "analytics"; `action` is the call ("initialise", "load", "show", "hide", "destroy",
// "dispose", "consent", "cache", ...); `details` holds what was passed ("npa" = "1", "position" = "top")
// and, for a call that did nothing, "result" = why.
struct AdRecord {
  uint64_t frame = 0;
  std::string network;
  std::string action;
  std::string format;
  std::string unit;  // ad unit, placement, location or level name
  std::vector<std::pair<std::string, std::string>> details;

  // The value of a detail, empty when absent.
  std::string detail(std::string_view key) const;
  // "admob load interstitial 'unit' npa=1", for logs and test messages.
  std::string text() const;
};

// Where a banner sits on the screen, common to all networks: Top and Bottom are centred; Custom is the
// top-left corner (a network's own placement that the game did not pin down).
enum class BannerAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };
const char* bannerAnchorName(BannerAnchor anchor);

// A banner as the window would draw it. width 0 means the full width of the screen.
struct AdBannerState {
  AdNetworkId network = AdNetworkId::Admob;
  std::string unit;
  BannerAnchor anchor = BannerAnchor::Top;
  int width = 0;
  int height = 0;
  bool visible = false;
};

// The full-screen ad that covers the game, while one is up.
struct AdCoverState {
  AdNetworkId network = AdNetworkId::Admob;
  AdFormat format = AdFormat::Interstitial;
  std::string unit;
  double timeLeft = 0;  // unscaled seconds until it closes by itself
};

// The in-app review sheet, while it is open.
struct ReviewOverlayState {
  double timeLeft = 0;
};

}  // namespace eng
