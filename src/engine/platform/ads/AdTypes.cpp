/*
 * Turns ad enums and call records into text, and network and format names back into enums. One
 * table per enum serves both directions, so a name written out can be read back.
 */
#include "engine/platform/ads/AdTypes.h"

namespace eng {

namespace {
// Indexed by the enum's integer value, so the order must match AdNetworkId. Raising the count
// without adding a name leaves a null entry, which the lookup by name would then compare against.
constexpr const char* kNetworkNames[kAdNetworkCount] = {"admob", "audience", "applovin", "chartboost",
                                                        "orvid"};
constexpr const char* kFormatNames[kAdFormatCount] = {"banner", "interstitial", "rewarded", "native"};
}  // namespace

const char* adNetworkName(AdNetworkId network) {
  return kNetworkNames[static_cast<int>(network)];
}

const char* adFormatName(AdFormat format) {
  return kFormatNames[static_cast<int>(format)];
}

// The match is exact and case-sensitive: "admob" is found, "AdMob" gives nullopt.
std::optional<AdNetworkId> adNetworkFromName(std::string_view name) {
  for (int i = 0; i < kAdNetworkCount; ++i)
    if (name == kNetworkNames[i]) return AdNetworkId(i);
  return std::nullopt;
}

std::optional<AdFormat> adFormatFromName(std::string_view name) {
  for (int i = 0; i < kAdFormatCount; ++i)
    if (name == kFormatNames[i]) return AdFormat(i);
  return std::nullopt;
}

const char* bannerAnchorName(BannerAnchor anchor) {
  switch (anchor) {
    case BannerAnchor::Top:
      return "top";
    case BannerAnchor::Bottom:
      return "bottom";
    case BannerAnchor::TopLeft:
      return "top-left";
    case BannerAnchor::TopRight:
      return "top-right";
    case BannerAnchor::BottomLeft:
      return "bottom-left";
    case BannerAnchor::BottomRight:
      return "bottom-right";
    case BannerAnchor::Center:
      return "center";
    case BannerAnchor::Custom:
      return "custom";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "?";
}

// The first match wins when a key occurs twice. An empty result does not tell a missing key from
// an empty value.
std::string AdRecord::detail(std::string_view key) const {
  for (auto& [k, v] : details)
    if (k == key) return v;
  return {};
}

// Empty format and unit are left out, so closing the review sheet reads "review close".
std::string AdRecord::text() const {
  std::string out = network + " " + action;
  if (!format.empty()) out += " " + format;
  if (!unit.empty()) out += " '" + unit + "'";
  for (auto& [k, v] : details) out += " " + k + "=" + v;
  return out;
}

}  // namespace eng
