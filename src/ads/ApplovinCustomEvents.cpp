/*
 * Turns AppLovin's text messages into trace lines and, once an ad has been closed, into a request
 * for the next one. Messages are recognised by words found anywhere in them, so text around the
 * word does not matter, except for the interstitial load failure, which has to match its word
 * exactly. Nothing is remembered between messages.
 */
#include "ads/ApplovinCustomEvents.h"

#include "ads/AdsManager.h"
#include "engine/core/Describe.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/platform/ads/AppLovinNetwork.h"

namespace game {

namespace {

bool contains(const std::string& ev, const char* word) {
  return ev.find(word) != std::string::npos;
}

}  // namespace

void ApplovinCustomEvents::describe(eng::Type<ApplovinCustomEvents>& t) {
  t.op("onAppLovinEventReceived", &ApplovinCustomEvents::onAppLovinEventReceived);
}

void ApplovinCustomEvents::onAppLovinEventReceived(const std::string& ev) {
  // The reloads test neither the enable flag nor the device: only a running AppLovin sends messages.
  auto& applovin = eng::AdSimulation::current().appLovin();
  if (contains(ev, "DISPLAYEDINTER")) {
    AdsManager::traceViaInstance("Applovin interstitial is shown now");
  } else if (contains(ev, "HIDDENINTER")) {
    AdsManager::traceViaInstance("Applovin interstitial was closed");
    applovin.preloadInterstitial();
  } else if (contains(ev, "LOADEDINTER")) {
    AdsManager::traceViaInstance("Applovin interstitial ad was successfully loaded.");
  } else if (ev == "LOADINTERFAILED") {
    AdsManager::traceViaInstance("Applovin interstitial ad failed to load.");
  }

  // This starts a new chain, not another else, so a message that matched an interstitial word is
  // still tested here. "HIDDENREWARDED" passes through the whole first chain without a match and
  // reaches the last branch of this one.
  if (contains(ev, "REWARDAPPROVEDINFO")) {
    AdsManager::traceViaInstance("Applovin Rewarded ad display");  // no reward is paid
  } else if (contains(ev, "LOADEDREWARDED")) {
    AdsManager::traceViaInstance("Applovin rewarded video was successfully loaded.");
  } else if (contains(ev, "LOADREWARDEDFAILED")) {
    AdsManager::traceViaInstance("Applovin rewarded video failed to load.");
  } else if (contains(ev, "HIDDENREWARDED")) {
    AdsManager::traceViaInstance("Applovin rewarded video was closed");
    applovin.loadIncentInterstitial();
  }
}

}  // namespace game
