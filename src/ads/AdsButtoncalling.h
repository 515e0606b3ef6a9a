#pragma once
// AdsButtoncalling: the ad test panel. Each operation, bound to one of the panel's buttons, makes one call
// on the ad manager (through AdsManager::instance()), so every network and format can be tried by hand;
// the toggles switch a network's enable setting and nothing else; the last two step through the scenes
// in build order.
#include "engine/core/Component.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class AdsButtoncalling : public eng::Component {
 public:
  static void describe(eng::Type<AdsButtoncalling>& t);

  void ShowInterstitial();
  void ShowApplovin();
  void ShowChartBoost();
  void ShowOrvidAd();
  void showfbinterstitial();
  void ShowBanner();
  void HideBanner();
  void ShowAdmobBanner();
  void ShowFBBanner();
  void ShowOrvidBanner();  // the banner routine runs on this panel and ends with it
  void shownativead();
  void ShowRewardeAd();
  void ShowApplovinRewardeAd();
  void ShowOrvidRewardeAd();
  void ShowFB_RewardedVideo();
  void OnAdmobToggle();
  void OnOrvidToggle();
  void OnApplovinToggle();
  void OnChartboostToggle();
  void OnFacebookToggle();
  void NextScene();
  void PrevScene();
};

}  // namespace game
