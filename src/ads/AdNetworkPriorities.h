#pragma once
// The ad networks an interstitial request can start with; each value names the entry point whose
// fall-through chain AdsManager::Show_Priority_InterStitialAd runs.
namespace game {

enum class AdNetworkPriorities : int {
  Admob = 0,       // ShowInterstitial_Admob
  Orvid = 1,       // ShowOrvidAd
  chartboost = 2,  // ShowChartBoost
  facebook = 3,    // ShowInterstitial_FB (Audience Network)
  applovin = 4,    // ShowAppLovin
};

}  // namespace game
