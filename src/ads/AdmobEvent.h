#pragma once
// AdmobEvent: receives the events of the ad manager's AdMob objects. The manager subscribes these handlers
// to every new banner view, interstitial and rewarded ad, right after it creates one and before it loads
// it, so it needs this component to have woken before its first AdMob request (it sits in the manager's
// template). Most events are only traced; a banner's load result keeps AdsManager::AdmobBannerLoaded right
// and a failed banner falls back to the Orvid banner routine, which runs on this component.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class AdObject;
struct AdmobEventArgs;
struct AdmobErrorArgs;
struct AdmobReward;
}  // namespace eng

namespace game {

class AdmobEvent : public eng::Component {
 public:
  static inline eng::Ref<AdmobEvent> instance{"AdmobEvent.instance"};

  static void describe(eng::Type<AdmobEvent>& t);
  void wake() override;

  // Subscribe the handlers below to the manager's current banner view, interstitial or rewarded ad.
  void RegisterAdmobBannerEvent();
  void RegisterAdmob_InterstitialEvent();
  void RegisterAdmob_RewardAdEvent();

  // --- banner ---
  void HandleOnAdLoaded(eng::AdObject& sender, const eng::AdmobEventArgs& args);
  void HandleOnAdFailedToLoad(eng::AdObject& sender, const eng::AdmobErrorArgs& args);
  void HandleOnAdOpened(eng::AdObject& sender, const eng::AdmobEventArgs& args);
  void HandleOnAdClosed(eng::AdObject& sender, const eng::AdmobEventArgs& args);
  void HandleOnAdLeavingApplication(eng::AdObject& sender, const eng::AdmobEventArgs& args);

  // --- interstitial ---
  void HandleInterstitialLoaded(eng::AdObject& sender, const eng::AdmobEventArgs& args);
  void HandleInterstitialFailedToLoad(eng::AdObject& sender, const eng::AdmobErrorArgs& args);
  void HandleInterstitialOpened(eng::AdObject& sender, const eng::AdmobEventArgs& args);
  void HandleInterstitialClosed(eng::AdObject& sender, const eng::AdmobEventArgs& args);
  void HandleInterstitialLeftApplication(eng::AdObject& sender, const eng::AdmobEventArgs& args);

  // --- rewarded ---
  void HandleRewardedAdLoaded(eng::AdObject& sender, const eng::AdmobEventArgs& args);
  void HandleRewardedAdFailedToLoad(eng::AdObject& sender, const eng::AdmobErrorArgs& args);
  void HandleRewardedAdOpening(eng::AdObject& sender, const eng::AdmobEventArgs& args);
  void HandleRewardedAdFailedToShow(eng::AdObject& sender, const eng::AdmobErrorArgs& args);
  void HandleUserEarnedReward(eng::AdObject& sender, const eng::AdmobReward& args);
  void HandleRewardedAdClosed(eng::AdObject& sender, const eng::AdmobEventArgs& args);
};

}  // namespace game
