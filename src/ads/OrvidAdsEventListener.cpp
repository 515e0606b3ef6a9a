/*
 * Keeps the ad manager's banner flag and the Orvid network in step with what the network reports.
 * Ready, error and start reports end in a trace line, and a ready banner also raises the flag. A
 * finish report is the one that drives the cycle: it logs the result, drops the flag if the ad
 * failed, and then starts the network again. The listener holds no state of its own; the flag
 * lives in AdsManager.
 */
#include "ads/OrvidAdsEventListener.h"

#include "ads/AdsManager.h"
#include "engine/core/Describe.h"
#include "engine/platform/Log.h"

namespace game {

void OrvidAdsEventListener::describe(eng::Type<OrvidAdsEventListener>& t) {
  t.op("OnOrvidAdsReady", &OrvidAdsEventListener::OnOrvidAdsReady);
  t.op("OnOrvidAdsDidError", &OrvidAdsEventListener::OnOrvidAdsDidError);
  t.op("OnOrvidAdsDidStart", &OrvidAdsEventListener::OnOrvidAdsDidStart);
}

void OrvidAdsEventListener::OnOrvidAdsReady(const std::string& placementId) {
  // The network's own placement names, not the manager's settings.
  if (placementId == "rewardedVideo") AdsManager::traceViaInstance("Orvid rewarded video is ready");
  // Placement names are compared exactly, case included, so "banner" would not raise the flag.
  if (placementId == "Banner") {
    AdsManager::traceViaInstance("Orvid Banner Ad is ready");
    AdsManager::instance().OrvidBannerLoaded = true;
  }
  if (placementId == "video") AdsManager::traceViaInstance("Orvid video Ad is ready");
}

void OrvidAdsEventListener::OnOrvidAdsDidFinish(const std::string& placementId, eng::OrvidShowResult result) {
  switch (result) {
    case eng::OrvidShowResult::Failed:
      if (AdsManager::instance().debugLogEnable) eng::Log::warning("The ad did not finish due to an error.");
      // The placement is not tested here: a failed ad of another placement drops the banner flag
      // too.
      AdsManager::instance().OrvidBannerLoaded = false;
      break;
    case eng::OrvidShowResult::Skipped:
    case eng::OrvidShowResult::Finished:
      AdsManager::traceViaInstance(eng::str(result == eng::OrvidShowResult::Skipped ? "Skipped" : "Finished",
                                            " orvid ad : ", placementId,
                                            " with result : ", eng::orvidShowResultName(result)));
      break;
  }
  // A finished rewarded placement pays nothing; the network just loads what was used up.
  AdsManager::instance().InitOrvidAd();
}

void OrvidAdsEventListener::OnOrvidAdsDidError(const std::string& message) {
  AdsManager::traceViaInstance("OnOrvidAdsDidError : " + message);
}

void OrvidAdsEventListener::OnOrvidAdsDidStart(const std::string& placementId) {
  AdsManager::traceViaInstance("OnOrvidAdsDidStart : " + placementId);
}

}  // namespace game
