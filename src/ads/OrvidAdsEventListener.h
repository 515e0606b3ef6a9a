#pragma once
// OrvidAdsEventListener: the Orvid network's listener. The ad manager finds it on the object named
// "OrvidAdsEventListener" when it wakes and registers it at start-up; it then hears about every Orvid
// placement. A ready "Banner" placement raises AdsManager::OrvidBannerLoaded, a failed ad clears it, and
// every finished ad (whatever its result) initialises the network again so that it loads the next ones.
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/ads/OrvidNetwork.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class OrvidAdsEventListener : public eng::Component, public eng::OrvidListener {
 public:
  static void describe(eng::Type<OrvidAdsEventListener>& t);

  void OnOrvidAdsReady(const std::string& placementId) override;
  void OnOrvidAdsDidFinish(const std::string& placementId, eng::OrvidShowResult result) override;
  void OnOrvidAdsDidError(const std::string& message) override;
  void OnOrvidAdsDidStart(const std::string& placementId) override;
};

}  // namespace game
