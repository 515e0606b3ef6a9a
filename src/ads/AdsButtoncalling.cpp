/*
 * Forwards named operations to the shared ad manager, which is looked up anew at each call, so the
 * panel keeps no state of its own. The manager's methods do the checking: a disabled network or an
 * ad that is not loaded is dealt with there, sometimes by showing another network's ad. Scene
 * stepping goes to the scene manager instead.
 */
#include "ads/AdsButtoncalling.h"

#include "ads/AdsManager.h"
#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace game {

// The strings are the operations' names, spelled exactly as the methods, including the lower-case
// ones such as "showfbinterstitial". Renaming a method does not change its string.
void AdsButtoncalling::describe(eng::Type<AdsButtoncalling>& t) {
  t.op("ShowInterstitial", &AdsButtoncalling::ShowInterstitial);
  t.op("ShowApplovin", &AdsButtoncalling::ShowApplovin);
  t.op("ShowChartBoost", &AdsButtoncalling::ShowChartBoost);
  t.op("ShowOrvidAd", &AdsButtoncalling::ShowOrvidAd);
  t.op("showfbinterstitial", &AdsButtoncalling::showfbinterstitial);
  t.op("ShowBanner", &AdsButtoncalling::ShowBanner);
  t.op("HideBanner", &AdsButtoncalling::HideBanner);
  t.op("ShowAdmobBanner", &AdsButtoncalling::ShowAdmobBanner);
  t.op("ShowFBBanner", &AdsButtoncalling::ShowFBBanner);
  t.op("ShowOrvidBanner", &AdsButtoncalling::ShowOrvidBanner);
  t.op("shownativead", &AdsButtoncalling::shownativead);
  t.op("ShowRewardeAd", &AdsButtoncalling::ShowRewardeAd);
  t.op("ShowApplovinRewardeAd", &AdsButtoncalling::ShowApplovinRewardeAd);
  t.op("ShowOrvidRewardeAd", &AdsButtoncalling::ShowOrvidRewardeAd);
  t.op("ShowFB_RewardedVideo", &AdsButtoncalling::ShowFB_RewardedVideo);
  t.op("OnAdmobToggle", &AdsButtoncalling::OnAdmobToggle);
  t.op("OnOrvidToggle", &AdsButtoncalling::OnOrvidToggle);
  t.op("OnApplovinToggle", &AdsButtoncalling::OnApplovinToggle);
  t.op("OnChartboostToggle", &AdsButtoncalling::OnChartboostToggle);
  t.op("OnFacebookToggle", &AdsButtoncalling::OnFacebookToggle);
  t.op("NextScene", &AdsButtoncalling::NextScene);
  t.op("PrevScene", &AdsButtoncalling::PrevScene);
}

// Without a loaded AdMob ad the manager falls through to AppLovin and then to the Audience
// Network, so the ad that appears may not be AdMob's.
void AdsButtoncalling::ShowInterstitial() {
  AdsManager::instance().ShowInterstitial_Admob();
}
void AdsButtoncalling::ShowApplovin() {
  AdsManager::instance().ShowAppLovin();
}
void AdsButtoncalling::ShowChartBoost() {
  AdsManager::instance().ShowChartBoost();
}
void AdsButtoncalling::ShowOrvidAd() {
  AdsManager::instance().ShowOrvidAd();
}
void AdsButtoncalling::showfbinterstitial() {
  AdsManager::instance().ShowInterstitial_FB();
}
void AdsButtoncalling::ShowBanner() {
  // The delay is in seconds: a loaded Orvid banner is hidden at once, and the chosen banner is
  // shown half a second later.
  AdsManager::instance().ShowBanner(0.5f);
}
void AdsButtoncalling::HideBanner() {
  AdsManager::instance().HideBanner();
}
// Only shows a banner view that already exists; it does not request one.
void AdsButtoncalling::ShowAdmobBanner() {
  AdsManager::instance().ShowAdmob_Banner();
}
// Starts a fresh load, and the banner appears from the load callback, not from this call.
void AdsButtoncalling::ShowFBBanner() {
  AdsManager::instance().LoadBanner_FB();
}
// Skips the manager's choice of banner network, but the routine still shows nothing while another
// banner is marked as loaded.
void AdsButtoncalling::ShowOrvidBanner() {
  startRoutine(AdsManager::instance().Show_Orvid_BannerWhenReady());
}
// The panel opens only if AdMob is enabled and a native ad has already arrived.
void AdsButtoncalling::shownativead() {
  AdsManager::instance().ShowNativeAd_Admob(true);
}
void AdsButtoncalling::ShowRewardeAd() {
  AdsManager::instance().ShowAdmob_RewardAd();
}
void AdsButtoncalling::ShowApplovinRewardeAd() {
  AdsManager::instance().ShowApplovinRewardedVideo();
}
void AdsButtoncalling::ShowOrvidRewardeAd() {
  AdsManager::instance().ShowOrvid_RewardAd();
}
void AdsButtoncalling::ShowFB_RewardedVideo() {
  AdsManager::instance().Show_FB_RewardedVideo();
}

// The toggles change the setting only: nothing is initialised, loaded, shown or hidden.
void AdsButtoncalling::OnAdmobToggle() {
  AdsManager::instance().Enable_AdmobAdNetwork = !AdsManager::instance().Enable_AdmobAdNetwork;
}
// The manager's methods read the switch when they are entered, so a change counts from the next
// call on.
void AdsButtoncalling::OnOrvidToggle() {
  AdsManager::instance().Enable_OrvidAdNetwork = !AdsManager::instance().Enable_OrvidAdNetwork;
}
void AdsButtoncalling::OnApplovinToggle() {
  AdsManager::instance().Enable_ApplovinAdNetwork = !AdsManager::instance().Enable_ApplovinAdNetwork;
}
void AdsButtoncalling::OnChartboostToggle() {
  AdsManager::instance().Enable_ChartboostAdNetwork = !AdsManager::instance().Enable_ChartboostAdNetwork;
}
void AdsButtoncalling::OnFacebookToggle() {
  AdsManager::instance().Enable_FaceBookAdNetwork = !AdsManager::instance().Enable_FaceBookAdNetwork;
}

// Out of the build order (before the first scene, after the last) nothing is loaded.
void AdsButtoncalling::NextScene() {
  // From scene 1 this asks for scene 2; the index is not checked here.
  auto& scenes = world().scenes();
  scenes.load(scenes.activeIndex() + 1);
}
void AdsButtoncalling::PrevScene() {
  auto& scenes = world().scenes();
  scenes.load(scenes.activeIndex() - 1);
}

}  // namespace game
