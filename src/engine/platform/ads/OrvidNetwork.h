#pragma once
// The simulated Orvid network. Placements are named ("Banner", "video", "rewardedVideo" unless the ad
// settings say otherwise); initialise() starts loading every placement that is neither ready nor loading,
// and each reports ready (or an error) to the listeners when its load answers. Showing a placement uses it
// up: it is loaded again at the next initialise(). The banner is held by the network and addressed by
// placement.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/ads/AdTypes.h"

namespace eng {

class AdSimulation;
class Component;

enum class OrvidShowResult { Failed, Skipped, Finished };
enum class OrvidBannerPosition {
  TopLeft,
  TopCenter,
  TopRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
  Center
};

const char* orvidShowResultName(OrvidShowResult result);  // "Failed", "Skipped", "Finished"

// What the game implements to hear from the network. A listener that is a component is held by handle and
// dropped once its object is destroyed; any other listener must be removed before it goes.
class OrvidListener {
 public:
  virtual ~OrvidListener() = default;
  virtual void OnOrvidAdsReady(const std::string& placementId) = 0;
  virtual void OnOrvidAdsDidError(const std::string& message) = 0;
  virtual void OnOrvidAdsDidStart(const std::string& placementId) = 0;
  virtual void OnOrvidAdsDidFinish(const std::string& placementId, OrvidShowResult result) = 0;
};

class OrvidMetaData {
 public:
  explicit OrvidMetaData(std::string category) : category_(std::move(category)) {}
  void set(std::string key, std::string value) { entries_.emplace_back(std::move(key), std::move(value)); }
  const std::string& category() const { return category_; }
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::string category_;
  std::vector<std::pair<std::string, std::string>> entries_;
};

class OrvidNetwork {
 public:
  explicit OrvidNetwork(AdSimulation& sim) : sim_(sim) {}

  void initialise(const std::string& gameId, bool testMode);
  bool initialised() const { return initialised_; }
  bool testMode() const { return testMode_; }

  // Null is ignored; adding a listener twice registers it once.
  void addListener(OrvidListener* listener);
  void removeListener(OrvidListener* listener);

  bool isReady(const std::string& placementId) const;
  // Shows a ready interstitial or rewarded placement: did start now, did finish (finished, or skipped when
  // closed early) when it goes. A placement that is not ready reports an error and finishes as failed.
  void show(const std::string& placementId);

  void setBannerPosition(OrvidBannerPosition position);
  // Shows the banner of a ready banner placement; otherwise reports an error.
  void showBanner(const std::string& placementId);
  // Takes the banner off the screen; with `destroy` it is no longer loaded either.
  void hideBanner(bool destroy = false);
  bool isBannerLoaded() const { return bannerLoaded_; }
  std::optional<AdBannerState> bannerState() const;

  void setMetaData(const OrvidMetaData& metaData);

 private:
  enum class State { None, Loading, Ready };
  struct Listener {
    OrvidListener* raw = nullptr;
    Ref<Component> component;  // set when the listener is a component
  };
  std::optional<AdFormat> formatOf(const std::string& placementId) const;
  void notify(const char* what, const std::function<void(OrvidListener&)>& call);
  void fail(const std::string& placementId, std::string message);

  AdSimulation& sim_;
  bool initialised_ = false;
  bool testMode_ = false;
  std::vector<Listener> listeners_;
  std::map<std::string, State, std::less<>> placements_;
  OrvidBannerPosition bannerPosition_ = OrvidBannerPosition::BottomCenter;
  std::string bannerPlacement_;
  bool bannerLoaded_ = false;
  bool bannerVisible_ = false;
};

}  // namespace eng
