#include "ads/AdsManager.h"

#include "engine/core/Describe.h"
#include "engine/core/MissingReference.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace game {

void AdsManager::describe(eng::Type<AdsManager>& t) {
  t.field("sceneLoadDelayTime", &AdsManager::sceneLoadDelayTime);
  t.field("FB_BannerAdViewPosition", &AdsManager::FB_BannerAdViewPosition);
  t.field("Admob_BannerPosition", &AdsManager::Admob_BannerPosition);
  t.field("orvid_BannerPosition", &AdsManager::orvid_BannerPosition);
  t.field("Enable_FaceBookAdNetwork", &AdsManager::Enable_FaceBookAdNetwork);
  t.field("Enable_AdmobAdNetwork", &AdsManager::Enable_AdmobAdNetwork);
  t.field("Enable_AdmobAdNetwork_NativeAd", &AdsManager::Enable_AdmobAdNetwork_NativeAd);
  t.field("Enable_OrvidAdNetwork", &AdsManager::Enable_OrvidAdNetwork);
  t.field("Enable_ApplovinAdNetwork", &AdsManager::Enable_ApplovinAdNetwork);
  t.field("Enable_ChartboostAdNetwork", &AdsManager::Enable_ChartboostAdNetwork);
  t.field("EnableFaceBook_Banner", &AdsManager::EnableFaceBook_Banner);
  t.field("EnableAdmob_Banner", &AdsManager::EnableAdmob_Banner);
  t.field("EnableOrvid_Banner", &AdsManager::EnableOrvid_Banner);
  t.field("FaceBookBannerLoaded", &AdsManager::FaceBookBannerLoaded);
  t.field("AdmobBannerLoaded", &AdsManager::AdmobBannerLoaded);
  t.field("OrvidBannerLoaded", &AdsManager::OrvidBannerLoaded);
  t.field("admob_Android_appId", &AdsManager::admob_Android_appId);
  t.field("AdmobBanner_Android_Id", &AdsManager::AdmobBanner_Android_Id);
  t.field("admob_Interstitial_AndroidId", &AdsManager::admob_Interstitial_AndroidId);
  t.field("admob_Rewarded_AndroidId", &AdsManager::admob_Rewarded_AndroidId);
  t.field("admob_Native_AndroidId", &AdsManager::admob_Native_AndroidId);
  t.field("chartboost_Android_Appid", &AdsManager::chartboost_Android_Appid);
  t.field("chartboost_Android_App_Signature", &AdsManager::chartboost_Android_App_Signature);
  t.field("OrvidAd_AndroidId", &AdsManager::OrvidAd_AndroidId);
  t.field("Orvid_Android_Banner_PlacementId", &AdsManager::Orvid_Android_Banner_PlacementId);
  t.field("Orvid_Android_Video_PlacementId", &AdsManager::Orvid_Android_Video_PlacementId);
  t.field("Orvid_Android_RewardVideo_PlacementId", &AdsManager::Orvid_Android_RewardVideo_PlacementId);
  t.field("FB_Banner_AndroidID", &AdsManager::FB_Banner_AndroidID);
  t.field("FB_Interstitial_AndroidID", &AdsManager::FB_Interstitial_AndroidID);
  t.field("FB_RewardedVideo_AndroidID", &AdsManager::FB_RewardedVideo_AndroidID);
  t.field("applovinAndroidKey", &AdsManager::applovinAndroidKey);
  t.field("rateUsLink_Android", &AdsManager::rateUsLink_Android);
  t.field("moreAppsLink_Android", &AdsManager::moreAppsLink_Android);
  t.field("PrivacyPloicyURL_Android", &AdsManager::PrivacyPloicyURL_Android);
  t.field("GDPRDialoge", &AdsManager::GDPRDialoge);
  t.field("RewardedVideoActive", &AdsManager::RewardedVideoActive);
  t.field("TestAdsEnable", &AdsManager::TestAdsEnable);
  t.field("debugLogEnable", &AdsManager::debugLogEnable);
  t.field("adNativePanel", &AdsManager::adNativePanel);
  t.field("adIcon", &AdsManager::adIcon);
  t.field("adChoices", &AdsManager::adChoices);
  t.field("adHeadline", &AdsManager::adHeadline);
  t.field("adCallToAction", &AdsManager::adCallToAction);
  t.field("adAdvertiser", &AdsManager::adAdvertiser);

  t.op("InitAllAds", &AdsManager::InitAllAds);
  t.op("InitOrvidAd", &AdsManager::InitOrvidAd);
  t.routine("DestroyAllAds", &AdsManager::DestroyAllAds);
  t.op("SceneLoad", &AdsManager::SceneLoad);
  t.op("ShowInterstitial_Admob", &AdsManager::ShowInterstitial_Admob);
  t.op("ShowAppLovin", &AdsManager::ShowAppLovin);
  t.op("ShowChartBoost", &AdsManager::ShowChartBoost);
  t.op("ShowOrvidAd", &AdsManager::ShowOrvidAd);
  t.op("ShowInterstitial_FB", &AdsManager::ShowInterstitial_FB);
  t.op("LoadInterstitial_FB", &AdsManager::LoadInterstitial_FB);
  t.op("InitializeBanner", &AdsManager::InitializeBanner);
  t.op("ShowBanner", &AdsManager::ShowBanner);
  t.op("HideBanner", &AdsManager::HideBanner);
  t.op("ShowAdmob_Banner", &AdsManager::ShowAdmob_Banner);
  t.op("LoadBanner_FB", &AdsManager::LoadBanner_FB);
  t.op("Show_Banner_FB", &AdsManager::Show_Banner_FB);
  t.routine("Show_Orvid_BannerWhenReady", &AdsManager::Show_Orvid_BannerWhenReady);
  t.op("ShowNativeAd_Admob", &AdsManager::ShowNativeAd_Admob);
  t.op("ShowRewardedVideo", &AdsManager::ShowRewardedVideo);
  t.op("ShowAdmob_RewardAd", &AdsManager::ShowAdmob_RewardAd);
  t.op("ShowOrvid_RewardAd", &AdsManager::ShowOrvid_RewardAd);
  t.op("Show_FB_RewardedVideo", &AdsManager::Show_FB_RewardedVideo);
  t.op("ShowApplovinRewardedVideo", &AdsManager::ShowApplovinRewardedVideo);
  t.op("LoadRewardedVideo_FB", &AdsManager::LoadRewardedVideo_FB);
  t.op("SetGDPRActivation", &AdsManager::SetGDPRActivation);
  t.op("InAppReview", &AdsManager::InAppReview);
  t.op("RateUs", &AdsManager::RateUs);
  t.op("MoreApps", &AdsManager::MoreApps);
  t.op("PrivacyPolicy", &AdsManager::PrivacyPolicy);
  t.op("OrvidAnalytics_levelStart", &AdsManager::OrvidAnalytics_levelStart);
  t.op("OrvidAnalytics_levelComplete", &AdsManager::OrvidAnalytics_levelComplete);
}

AdsManager& AdsManager::instance() {
  if (!Instance) {
    eng::SceneObject* made = eng::World::current().instantiate("Adsmanager");
    if (!made)
      throw eng::MissingReference(
          "AdsManager.instance: the object template \"Adsmanager\" could not be instantiated");
    eng::Log::info("instance created********");
    made->setKeepAcrossLoads(true);
  } else {
    eng::Log::info("instance not created********");
  }
  return *Instance;
}

void AdsManager::resetShared() {
  Instance.reset();
  admob_BannerView.reset();
  admob_Interstitial.reset();
  admob_RewardAd.reset();
  adView_FBbanner.reset();
  interstitialAd_FB.reset();
  rewardedVideoAd_FB.reset();
}

void AdsManager::wake() {}
void AdsManager::onEnable() {}
void AdsManager::start() {}
void AdsManager::update() {}

void AdsManager::InitAllAds() {}
void AdsManager::InitOrvidAd() {}
eng::Routine AdsManager::DestroyAllAds() {
  co_return;
}

void AdsManager::Show_Priority_InterStitialAd(AdNetworkPriorities) {}
void AdsManager::ShowInterstitial_Admob() {}
void AdsManager::ShowAppLovin() {}
void AdsManager::ShowChartBoost() {}
void AdsManager::ShowOrvidAd() {}
void AdsManager::ShowInterstitial_FB() {}
void AdsManager::LoadInterstitial_FB() {}

void AdsManager::InitializeBanner() {}
void AdsManager::ShowBanner(float) {}
void AdsManager::HideBanner() {}
void AdsManager::ShowAdmob_Banner() {}
void AdsManager::LoadBanner_FB() {}
void AdsManager::Show_Banner_FB(bool) {}
eng::Routine AdsManager::Show_Orvid_BannerWhenReady() {
  co_return;
}
void AdsManager::ShowNativeAd_Admob(bool) {}

bool AdsManager::CheckRewardedVideoIsAvailable() {
  return false;
}
void AdsManager::ShowRewardedVideo() {}
bool AdsManager::Check_Admob_RewardAd() {
  return false;
}
bool AdsManager::Check_Orvid_RewardAd() {
  return false;
}
bool AdsManager::Check_FB_RewardedVideo() {
  return false;
}
bool AdsManager::Check_ApplovinRewardedVideo() {
  return false;
}
void AdsManager::ShowAdmob_RewardAd() {}
void AdsManager::ShowOrvid_RewardAd() {}
void AdsManager::Show_FB_RewardedVideo() {}
void AdsManager::ShowApplovinRewardedVideo() {}
void AdsManager::LoadRewardedVideo_FB() {}

void AdsManager::SetGDPRActivation(bool) {}
void AdsManager::InAppReview() {}
void AdsManager::RateUs() {}
void AdsManager::MoreApps() {}
void AdsManager::PrivacyPolicy() {}
void AdsManager::OrvidAnalytics_levelStart(int) {}
void AdsManager::OrvidAnalytics_levelComplete(int) {}

void AdsManager::trace(const std::string& line) const {
  if (debugLogEnable) eng::Log::info(line);
}
bool AdsManager::onDevice() {
  return false;
}
void AdsManager::CreateChartboost() {}
void AdsManager::SceneLoad() {}
void AdsManager::RequestInterstitial_Admob() {}
void AdsManager::Cache_ChartBoostAds() {}
void AdsManager::InitApplovin() {}
eng::Routine AdsManager::ShowBanner_Delay(float) {
  co_return;
}
void AdsManager::RequestBanner_Admob() {}
void AdsManager::HideAdmob_Banner() {}
void AdsManager::Show_OrvidBanner(bool) {}
void AdsManager::RequestNativeAd() {}
eng::AdmobRequest AdsManager::AdRequestBuild() const {
  return {};
}
eng::AdmobRequest AdsManager::ConsentRequest() const {
  return {};
}
void AdsManager::HandleOnUnifiedNativeAdLoaded(eng::AdObject&, const eng::AdmobNativeAdArgs&) {}
void AdsManager::Request_Admob_RewardAdVideo() {}
void AdsManager::InitApplovinRewardedVideo() {}

}  // namespace game
