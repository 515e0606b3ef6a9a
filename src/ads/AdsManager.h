#pragma once
// AdsManager: the game's own ad mediation over five networks (AdMob, Audience Network, AppLovin,
// Chartboost, Orvid), and the player services that go with it (consent, in-app review, store and policy
// links, level analytics).
//
// One manager lives for the whole run on an object that survives scene loads (the "Adsmanager" object
// template, placed in the start-up scene). Everything reaches it through AdsManager::instance(), which
// makes one from the template when none exists yet. A further manager that wakes destroys its own object.
//
// Trace lines go to the log only while debugLogEnable is on. The "device condition" is false when the game
// runs in editor mode (--editor-mode): AppLovin and the start-up Audience Network steps then stay off.
//
// Operations take plain values and return nothing; only the rewarded-video checks answer a bool. Nothing
// is reported to callers: whether an ad was shown is the networks' business.
#include <memory>
#include <string>

#include "ads/AdNetworkPriorities.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/platform/ads/AdmobNetwork.h"
#include "engine/platform/ads/AudienceNetwork.h"
#include "engine/platform/ads/OrvidNetwork.h"

namespace eng {
template <class T>
class Type;
class SceneObject;
class UiImage;
class UiText;
}  // namespace eng

namespace game {

class OrvidAdsEventListener;

class AdsManager : public eng::Component {
 public:
  // --- settings (scene data, in the template) ---
  float sceneLoadDelayTime = 3.0f;  // seconds from a known consent answer to the next scene
  eng::AudienceBannerPosition FB_BannerAdViewPosition = eng::AudienceBannerPosition::Top;
  eng::AdmobAdPosition Admob_BannerPosition = eng::AdmobAdPosition::Top;
  eng::OrvidBannerPosition orvid_BannerPosition = eng::OrvidBannerPosition::TopCenter;
  bool Enable_FaceBookAdNetwork = true;
  bool Enable_AdmobAdNetwork = true;
  bool Enable_AdmobAdNetwork_NativeAd = true;
  bool Enable_OrvidAdNetwork = true;
  bool Enable_ApplovinAdNetwork = true;
  bool Enable_ChartboostAdNetwork = true;
  bool EnableFaceBook_Banner = true;  // banner networks, in order of preference
  bool EnableAdmob_Banner = true;
  bool EnableOrvid_Banner = true;
  bool FaceBookBannerLoaded = false;  // banner state, kept by the banner callbacks and listeners
  bool AdmobBannerLoaded = false;
  bool OrvidBannerLoaded = false;
  std::string admob_Android_appId;
  std::string AdmobBanner_Android_Id;
  std::string admob_Interstitial_AndroidId;
  std::string admob_Rewarded_AndroidId;
  std::string admob_Native_AndroidId;
  std::string chartboost_Android_Appid;
  std::string chartboost_Android_App_Signature;
  std::string OrvidAd_AndroidId;
  std::string Orvid_Android_Banner_PlacementId = "Banner";
  std::string Orvid_Android_Video_PlacementId = "video";
  std::string Orvid_Android_RewardVideo_PlacementId = "rewardedVideo";
  std::string FB_Banner_AndroidID;
  std::string FB_Interstitial_AndroidID;
  std::string FB_RewardedVideo_AndroidID;
  // Held for the AppLovin account (a placeholder, not a real key); nothing reads it and it is never
  // written to the log.
  std::string applovinAndroidKey =
      "not-a-real-applovin-sdk-key-0000000000000000000000000000000000000000000000000000000000";
  std::string rateUsLink_Android;
  std::string moreAppsLink_Android;
  std::string PrivacyPloicyURL_Android = "https://curbside.example/privacy";
  eng::Ref<eng::SceneObject> GDPRDialoge;  // the consent dialog; may be none
  bool RewardedVideoActive = false;        // load rewarded videos at start-up
  bool TestAdsEnable = false;              // AdMob test units, Orvid test mode
  bool debugLogEnable = false;             // write trace lines

  // The native-ad panel and its widgets (set in the template).
  eng::Ref<eng::SceneObject> adNativePanel;
  eng::Ref<eng::UiImage> adIcon;
  eng::Ref<eng::UiImage> adChoices;
  eng::Ref<eng::UiText> adHeadline;
  eng::Ref<eng::UiText> adCallToAction;
  eng::Ref<eng::UiText> adAdvertiser;

  // --- shared state ---
  static inline eng::Ref<AdsManager> Instance{"AdsManager.Instance"};
  // The current ad objects; each request replaces its object. None before the first request.
  static inline std::shared_ptr<eng::AdmobBannerView> admob_BannerView;
  static inline std::shared_ptr<eng::AdmobInterstitial> admob_Interstitial;
  static inline std::shared_ptr<eng::AdmobRewardedAd> admob_RewardAd;
  static inline std::shared_ptr<eng::AudienceBannerView> adView_FBbanner;
  static inline std::shared_ptr<eng::AudienceInterstitial> interstitialAd_FB;
  static inline std::shared_ptr<eng::AudienceRewardedVideo> rewardedVideoAd_FB;

  // The shared manager. Creates it from the "Adsmanager" template when there is none ("instance
  // created********"); otherwise writes "instance not created********". Both lines are always written.
  // Throws eng::MissingReference when the template cannot be instantiated.
  static AdsManager& instance();
  // Writes a trace line as the network event components do: the switch is read through instance(), so
  // the accessor's own line comes with it.
  static void traceViaInstance(const std::string& line);
  // Back to a fresh run: no manager, no ad objects.
  static void resetShared();

  static void describe(eng::Type<AdsManager>& t);

  void wake() override;
  void onEnable() override;
  void start() override;
  void update() override;

  // --- start-up ---
  void InitAllAds();
  void InitOrvidAd();
  eng::Routine DestroyAllAds();

  // --- interstitials ---
  void Show_Priority_InterStitialAd(AdNetworkPriorities priorityNetwork);
  void ShowInterstitial_Admob();
  void ShowAppLovin();
  void ShowChartBoost();
  void ShowOrvidAd();
  void ShowInterstitial_FB();
  void LoadInterstitial_FB();

  // --- banners and the native ad ---
  void InitializeBanner();
  void ShowBanner(float delay);
  void HideBanner();
  void ShowAdmob_Banner();
  void LoadBanner_FB();
  void Show_Banner_FB(bool isShow);
  // Waits for the Orvid banner placement and shows it unless another banner has loaded meanwhile. The
  // caller starts it on a component of its own: startRoutine(AdsManager::instance().Show_Orvid_...()).
  eng::Routine Show_Orvid_BannerWhenReady();
  void ShowNativeAd_Admob(bool isShow);

  // --- rewarded video ---
  bool CheckRewardedVideoIsAvailable();
  void ShowRewardedVideo();
  bool Check_Admob_RewardAd();
  bool Check_Orvid_RewardAd();
  bool Check_FB_RewardedVideo();
  bool Check_ApplovinRewardedVideo();
  void ShowAdmob_RewardAd();
  void ShowOrvid_RewardAd();
  void Show_FB_RewardedVideo();
  void ShowApplovinRewardedVideo();
  void LoadRewardedVideo_FB();

  // --- consent, review, links, analytics ---
  void SetGDPRActivation(bool isAgree);
  void InAppReview();
  void RateUs();
  void MoreApps();
  void PrivacyPolicy();
  void OrvidAnalytics_levelStart(int levelnum);
  void OrvidAnalytics_levelComplete(int levelnum);

 private:
  void trace(const std::string& line) const;
  static bool onDevice();
  bool startingUp() const;  // the active scene is the first of the build order

  void CreateChartboost();
  void SceneLoad();
  void RequestInterstitial_Admob();
  void Cache_ChartBoostAds();
  void InitApplovin();

  eng::Routine ShowBanner_Delay(float delay);
  void RequestBanner_Admob();
  void HideAdmob_Banner();
  void Show_OrvidBanner(bool isShow);
  void RequestNativeAd();
  eng::AdmobRequest AdRequestBuild() const;
  eng::AdmobRequest ConsentRequest() const;  // the request with the "npa" extra
  void HandleOnUnifiedNativeAdLoaded(eng::AdObject& sender, const eng::AdmobNativeAdArgs& args);

  void Request_Admob_RewardAdVideo();
  void InitApplovinRewardedVideo();

  // --- working state ---
  std::shared_ptr<eng::AdmobNativeAd> adNative;
  bool nativeLoaded = false;
  std::shared_ptr<eng::AdmobNativeAdLoader> adLoader;
  bool isLoaded_Interstitial_FB = false;
  bool didClose = false;
  bool isLoaded_RewardAd_FB = false;
  bool didClose_Reward = false;
  eng::Ref<OrvidAdsEventListener> orvidAdEventListener{"AdsManager.orvidAdEventListener"};
};

}  // namespace game
