#pragma once
// AdObject: the common part of the ad objects the game creates and holds (banner views, interstitials,
// rewarded ads, native ad loaders): which network, format and ad unit, and the world it belongs to. The
// game holds them by shared pointer; the simulation keeps an object alive while it still owes it events
// or shows it, as the networks' libraries do.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/ads/AdTypes.h"

namespace eng {

class AdSimulation;
class AdmobNetwork;
class AdmobNativeAdLoader;
class AudienceNetwork;

// Only the networks make ad objects (the simulation must hold them by shared pointer).
class AdObjectKey {
  friend class AdmobNetwork;
  friend class AdmobNativeAdLoader;
  friend class AudienceNetwork;
  AdObjectKey() = default;
};

class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  virtual ~AdObject() = default;
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  AdNetworkId network() const { return network_; }
  AdFormat format() const { return format_; }
  const std::string& unit() const { return unit_; }

  // Banner views say where they are; other formats have no banner.
  virtual std::optional<AdBannerState> bannerState() const { return std::nullopt; }

 protected:
  AdObject(AdSimulation& sim, AdNetworkId network, AdFormat format, std::string unit);

  // The simulation this object belongs to; null once its world has ended.
  AdSimulation* sim() const;
  template <class T>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
  void record(const char* action, std::vector<std::pair<std::string, std::string>> details = {}) const;

 private:
  uint64_t simSerial_;
  AdNetworkId network_;
  AdFormat format_;
  std::string unit_;
};

}  // namespace eng
