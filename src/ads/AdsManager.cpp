/*
 * Runs the game's advertising over five networks: start-up, interstitials, banners, a native ad,
 * rewarded videos, plus the player's consent answer, store links and level analytics. wake()
 * claims the shared Instance and settles the stored consent value, then start() moves the player
 * on if consent is already answered and sets the networks up through InitAllAds(). Requests and
 * shows are separate steps: a load finishes later through a callback that raises a flag or is seen
 * by polling, and a show method falls through to another network when its own ad is not ready.
 * Most ad handles are shared by all managers, while the loaded flags and settings belong to the
 * manager object. Each network's enable setting is tested inside its own methods, so callers may
 * call them without asking first.
 */
#include "ads/AdsManager.h"

#include "ads/AdmobEvent.h"
#include "ads/OrvidAdsEventListener.h"
#include "engine/core/Describe.h"
#include "engine/core/MissingReference.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/platform/ads/AnalyticsService.h"
#include "engine/platform/ads/AppLovinNetwork.h"
#include "engine/platform/ads/ChartboostNetwork.h"
#include "engine/platform/ads/ReviewService.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "state/Constants.h"

namespace game {

namespace {

// Looked up at each use instead of being kept, so the code follows whichever simulation is current
// at that moment, including inside callbacks that run much later.
eng::AdSimulation& sim() {
  return eng::AdSimulation::current();
}

// The name AppLovin sends its event messages to (an object of the manager's template).
constexpr const char* kAppLovinReceiver = "ApplovinCustomEvents";

}  // namespace

// Binds members to the text names used by templates and by name-based calls. The strings given to
// schedule() below, "SceneLoad" and "InitializeBanner", match operations listed here, so renaming
// one means changing both places.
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
  // Coroutines are registered with routine() and plain methods with op(); a method that changes
  // from one kind to the other has to change its registration too.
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

// Creates the manager on first use. Instance is not assigned here: the new object's wake() does
// that, which is why the handle can be followed at the end without being set in this method.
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
  // A template without a manager leaves Instance empty: following it names the field.
  return *Instance;
}

// Going through instance() means that even a trace line can create the manager. It also writes
// instance()'s own log line, whatever debugLogEnable says.
void AdsManager::traceViaInstance(const std::string& line) {
  if (instance().debugLogEnable) eng::Log::info(line);
}

// Empties the shared handles so that the next manager to wake can claim Instance. The ads are only
// let go: no destroy() or dispose() is called on them here.
void AdsManager::resetShared() {
  Instance.reset();
  admob_BannerView.reset();
  admob_Interstitial.reset();
  admob_RewardAd.reset();
  adView_FBbanner.reset();
  interstitialAd_FB.reset();
  rewardedVideoAd_FB.reset();
}

// The text is already built when the setting is tested, so a costly message needs its own test of
// debugLogEnable at the caller, as in the rewarded video's didLoad.
void AdsManager::trace(const std::string& line) const {
  if (debugLogEnable) eng::Log::info(line);
}

// Scene 0 in build order is the start-up scene, the one place from which an answered consent
// question moves the player on.
bool AdsManager::startingUp() const {
  return world().scenes().activeIndex() == 0;
}

// In the editor this is false, which switches off every AppLovin method below and the Audience
// Network steps of InitAllAds().
bool AdsManager::onDevice() {
  return !eng::Application::IsEditor();
}

// --- lifecycle
// -----------------------------------------------------------------------------------------------

void AdsManager::onEnable() {
  trace("Adsmanager Enabled");
}

void AdsManager::wake() {
  trace("Adsmanager Awaked");
  // Only the first manager takes Instance. A duplicate still runs the rest of this method, because
  // destroy() takes effect at the end of the frame; start() has its own test to stop it from going
  // further.
  if (!Instance) {
    Instance = this;
    object().setKeepAcrossLoads(true);
  } else {
    // The start-up scene was loaded again: the first manager stays, this one goes at the end of the frame.
    object().destroy();
  }
  // -1 means not asked yet, 0 refused and 1 agreed. Writing the default now lets the later reads
  // rely on the key being present.
  if (!eng::Prefs::hasKey(PrefKeys::GDPRPolicy)) eng::Prefs::setInt(PrefKeys::GDPRPolicy, -1);
  // A value that is no answer (a hand-edited or older store) would neither ask nor move on, and keep the
  // player on the start-up screen for ever: it counts as unanswered, and the answer replaces it.
  if (int stored = eng::Prefs::getInt(PrefKeys::GDPRPolicy); stored != -1 && stored != 0 && stored != 1) {
    // For example, a stored 7 is reported here and replaced by -1, so the test below then opens
    // the dialog just as it does for a new player.
    eng::Log::warning(eng::str(world().prefs().file().string(), ": \"", PrefKeys::GDPRPolicy, "\" is ",
                               stored, ", not a consent answer (-1, 0 or 1): asking again"));
    eng::Prefs::setInt(PrefKeys::GDPRPolicy, -1);
  }
  // The value is read again because the lines above may just have written it. A template without a
  // dialog is accepted and simply shows nothing.
  if (eng::Prefs::getInt(PrefKeys::GDPRPolicy) == -1)
    if (eng::SceneObject* dialog = GDPRDialoge.get()) dialog->setActive(true);
  // The listener is looked up here because InitAllAds(), run from start(), hands it to the Orvid
  // network. Throwing at this point names the absent object before any network is set up.
  if (Enable_OrvidAdNetwork) {
    eng::SceneObject* holder = world().find("OrvidAdsEventListener");
    orvidAdEventListener = holder ? holder->getComponent<OrvidAdsEventListener>() : nullptr;
    if (!orvidAdEventListener)
      throw eng::MissingReference(
          "AdsManager: no object \"OrvidAdsEventListener\" with an OrvidAdsEventListener component");
  }
}

void AdsManager::start() {
  // Our frame loop starts the components of a freshly loaded scene in the frame they woke, before the
  // end-of-frame destruction: a manager that is on its way out must not set the networks up again.
  if (object().destroyRequested()) return;
  trace("Adsmanager Started");
  // With -1 neither step below is scheduled; SetGDPRActivation() schedules the same two once the
  // player answers. The networks are set up in either case, and until there is an answer
  // ConsentRequest() asks for non-personalised ads.
  int consent = eng::Prefs::getInt(PrefKeys::GDPRPolicy);
  if (consent == 0 || consent == 1) {
    if (eng::SceneObject* dialog = GDPRDialoge.get()) dialog->setActive(false);
    // Moving on is the start-up scene's business: a manager first made in another scene (a run started
    // in a later scene, which then reaches for instance()) keeps the player where they are.
    if (startingUp()) schedule("SceneLoad", sceneLoadDelayTime);
    // Scheduled by its registered name, 0.3 seconds from now, so the banner is requested after
    // InitAllAds() below has initialised the networks.
    schedule("InitializeBanner", 0.3f);
  }
  InitAllAds();
}

// The order matters: each network is initialised before anything is requested from it. The methods
// called here test their own enable settings, so this list only adds the device test where a
// method lacks one.
void AdsManager::InitAllAds() {
  trace("Initialization of All ads");
  if (Enable_AdmobAdNetwork) {
    trace("InitializeGoogleMobileAds At Adsmanager");
    sim().admob().initialise(admob_Android_appId);
  }
  // This depends on the device alone and not on Enable_FaceBookAdNetwork; that setting is tested
  // by the load methods that follow.
  if (onDevice()) sim().audience().initialise();
  CreateChartboost();
  Cache_ChartBoostAds();
  RequestInterstitial_Admob();
  RequestNativeAd();
  InitApplovin();
  if (onDevice()) LoadInterstitial_FB();
  if (Enable_OrvidAdNetwork) {
    // The listener is added before the network is initialised so that it is in place for events
    // raised during initialisation.
    sim().orvid().addListener(orvidAdEventListener.get());
    InitOrvidAd();
  }
  // Controls only this early loading. CheckRewardedVideoIsAvailable() requests rewarded ads
  // whatever this setting says.
  if (RewardedVideoActive) {
    if (onDevice()) LoadRewardedVideo_FB();
    InitApplovinRewardedVideo();
    Request_Admob_RewardAdVideo();
  }
}

void AdsManager::CreateChartboost() {
  if (!Enable_ChartboostAdNetwork) return;
  trace("Create Chartboost At Adsmanager");
  sim().chartboost().start(chartboost_Android_Appid, chartboost_Android_App_Signature);
}

// Also called by CheckRewardedVideoIsAvailable() when no rewarded ad is ready, so it can run more
// than once for the same manager.
void AdsManager::InitOrvidAd() {
  if (!Enable_OrvidAdNetwork) return;
  trace("InitOrvidAd At AdsManager");
  sim().orvid().initialise(OrvidAd_AndroidId, TestAdsEnable);
}

// Loads the next scene in build order. The schedules in this file are made only while startingUp()
// holds, so there it goes from scene 0 to scene 1.
void AdsManager::SceneLoad() {
  trace("splash deactive");
  auto& scenes = world().scenes();
  scenes.load(scenes.activeIndex() + 1);
}

// The handles are tested after the wait, not before it, so what is destroyed is whatever exists
// 0.15 seconds after the call.
eng::Routine AdsManager::DestroyAllAds() {
  co_await eng::wait(0.15);
  if (admob_BannerView) {
    trace("destroy admob banner");
    admob_BannerView->hide();
    admob_BannerView->destroy();
  }
  if (admob_Interstitial) {
    trace("destroy admob interstitial");
    admob_Interstitial->destroy();
  }
  if (adView_FBbanner) {
    trace("destroy FB Banner");
    adView_FBbanner->dispose();
  }
  // Passes true to hideBanner(), while ShowBanner() and Show_OrvidBanner() pass false for a banner
  // that may be shown again.
  if (sim().orvid().isBannerLoaded()) sim().orvid().hideBanner(true);
}

// --- AdMob requests
// -------------------------------------------------------------------------------------------

eng::AdmobRequest AdsManager::ConsentRequest() const {
  // Non-personalised ads unless the player agreed; read at every request.
  return eng::AdmobRequest().addExtra("npa", eng::Prefs::getInt(PrefKeys::GDPRPolicy) == 1 ? "0" : "1");
}

eng::AdmobRequest AdsManager::AdRequestBuild() const {
  return eng::AdmobRequest();
}

// --- interstitials
// --------------------------------------------------------------------------------------------

void AdsManager::Show_Priority_InterStitialAd(AdNetworkPriorities priorityNetwork) {
  // Each case starts a chain that runs on through the show methods. With chartboost and nothing
  // cached, ShowChartBoost() calls ShowOrvidAd(), which calls ShowInterstitial_FB() if its video
  // is not ready, and the chain ends there. A method whose network is disabled returns at once, so
  // the chain also ends at that network.
  switch (priorityNetwork) {
    case AdNetworkPriorities::Admob:
      ShowInterstitial_Admob();
      break;
    case AdNetworkPriorities::Orvid:
      ShowOrvidAd();
      break;
    case AdNetworkPriorities::chartboost:
      ShowChartBoost();
      break;
    case AdNetworkPriorities::facebook:
      ShowInterstitial_FB();
      break;
    case AdNetworkPriorities::applovin:
      ShowAppLovin();
      break;
  }
}

void AdsManager::RequestInterstitial_Admob() {
  if (!Enable_AdmobAdNetwork) return;
  trace("Request Interstitial At Adsmanager");
  // The new ad goes into the shared handle first, because the registration call below takes no
  // argument and subscribes to the manager's current interstitial. Test ads replace the configured
  // unit with the SDK's test unit.
  admob_Interstitial = sim().admob().createInterstitial(
      TestAdsEnable ? eng::AdmobNetwork::kTestInterstitialUnit : admob_Interstitial_AndroidId);
  eng::AdmobRequest request = ConsentRequest();
  AdmobEvent::instance->RegisterAdmob_InterstitialEvent();
  admob_Interstitial->load(request);
}

void AdsManager::ShowInterstitial_Admob() {
  if (!Enable_AdmobAdNetwork) return;
  trace("ShowInterstitial_Admob At Adsmanager");
  if (admob_Interstitial && admob_Interstitial->isLoaded())
    admob_Interstitial->show();
  else
    ShowAppLovin();
  // Runs after either branch. A shown interstitial is used up and an unloaded one is replaced, so
  // each call leaves a new request under way for the next.
  RequestInterstitial_Admob();
}

void AdsManager::InitApplovin() {
  if (!Enable_ApplovinAdNetwork || !onDevice()) return;
  trace("InitApplovin Interstitial At Adsmanager");
  auto& applovin = sim().appLovin();
  applovin.initialise();
  // The receiver is named before the preload starts, so the events of that load have somewhere to
  // go.
  applovin.setEventReceiver(kAppLovinReceiver);
  applovin.preloadInterstitial();
}

void AdsManager::ShowAppLovin() {
  if (!Enable_ApplovinAdNetwork || !onDevice()) return;
  trace("ShowAppLovin Interstitial At Adsmanager");
  if (sim().appLovin().hasPreloadedInterstitial()) {
    sim().appLovin().showInterstitial();
    return;
  }
  // Nothing is preloaded, so this request is passed on to the Audience Network, and the preload
  // below prepares AppLovin for a later request.
  ShowInterstitial_FB();
  sim().appLovin().preloadInterstitial();
}

void AdsManager::Cache_ChartBoostAds() {
  if (!Enable_ChartboostAdNetwork) return;
  trace("Cache_ChartBoostAds At Adsmanager");
  sim().chartboost().cacheInterstitial(eng::ChartboostNetwork::kDefaultLocation);
  sim().chartboost().setAutoCache(true);
}

void AdsManager::ShowChartBoost() {
  if (!Enable_ChartboostAdNetwork) return;
  trace("ShowChartBoost At Adsmanager");
  auto& chartboost = sim().chartboost();
  if (chartboost.hasInterstitial(eng::ChartboostNetwork::kDefaultLocation)) {
    chartboost.showInterstitial(eng::ChartboostNetwork::kDefaultLocation);
    return;
  }
  // Asks for an ad for a later call; the current one does not wait for it and goes to Orvid
  // instead.
  chartboost.cacheInterstitial(eng::ChartboostNetwork::kDefaultLocation);
  ShowOrvidAd();
}

// The placement's readiness is asked of the network each time instead of being kept in a flag, so
// no callback is needed here to keep it right.
void AdsManager::ShowOrvidAd() {
  if (!Enable_OrvidAdNetwork) return;
  trace("Show Orvid Ad At Adsmanager");
  if (sim().orvid().isReady(Orvid_Android_Video_PlacementId))
    sim().orvid().show(Orvid_Android_Video_PlacementId);
  else
    ShowInterstitial_FB();
}

// Starts one load and wires its callbacks. It runs at start-up, when a show finds nothing loaded,
// and again after each close, so that the next interstitial is being fetched while the game goes
// on.
void AdsManager::LoadInterstitial_FB() {
  if (!Enable_FaceBookAdNetwork) return;
  trace("Loading interstitial ad At Adsmanager");
  auto ad = sim().audience().createInterstitial(FB_Interstitial_AndroidID);
  interstitialAd_FB = ad;
  ad->registerWith(object());
  // The callbacks belong to the ad: they hold the manager and the ad by handle, never by pointer.
  eng::Ref<AdsManager> self = this;
  // The ad owns these callbacks, so a shared pointer to the ad inside one of them would make it
  // keep itself alive. The weak pointer avoids that cycle and yields null if the ad has already
  // gone.
  std::weak_ptr<eng::AudienceInterstitial> weak = ad;
  ad->didLoad = [self] {
    AdsManager& m = *self;
    m.trace("Interstitial ad loaded.");
    // This flag is what ShowInterstitial_FB() tests. Clearing didClose on the next line starts a
    // new cycle, so activityDestroyed can tell whether this ad was closed.
    m.isLoaded_Interstitial_FB = true;
    m.didClose = false;
  };
  ad->didFailWithError = [self](const std::string& error) {
    self->trace("Interstitial ad failed to load with error: " + error);
  };
  ad->willLogImpression = [self] { self->trace("Interstitial ad logged impression."); };
  ad->didClick = [self] { self->trace("Interstitial ad clicked."); };
  ad->didClose = [self, weak] {
    AdsManager& m = *self;
    m.trace("Interstitial ad did close.");
    // Set before the ad is disposed, so an activityDestroyed event that follows a normal close
    // returns without tracing anything.
    m.didClose = true;
    if (auto closed = weak.lock()) closed->dispose();
    m.LoadInterstitial_FB();
  };
  ad->activityDestroyed = [self] {
    AdsManager& m = *self;
    if (m.didClose) return;
    m.trace("Interstitial activity destroyed without being closed first.");
    m.trace("Game should resume.");
  };
  // Called last, once all the callbacks are in place, so that no result can arrive before its
  // handler is set.
  ad->load();
}

void AdsManager::ShowInterstitial_FB() {
  if (!Enable_FaceBookAdNetwork) return;
  trace("ShowInterstitial_FB At Adsmanager");
  // The last link of the interstitial chains. When nothing is loaded it shows nothing this time
  // and only starts a load, so a later call can succeed.
  if (isLoaded_Interstitial_FB) {
    // The flag was raised by this very object's load, so the object exists.
    interstitialAd_FB->show();
    // One load allows one show. The flag stays down until the load started from didClose, or by a
    // later call of this method, reports success.
    isLoaded_Interstitial_FB = false;
  } else {
    LoadInterstitial_FB();
  }
}

// --- banners
// --------------------------------------------------------------------------------------------------

void AdsManager::InitializeBanner() {
  // Picks one banner network in a fixed order: Audience Network, AdMob, Orvid. The choice rests on
  // the banner settings alone: if the chosen network's own enable setting is off, its method
  // returns and no other network is tried here.
  trace("InitializeBanner At Adsmanager");
  if (EnableFaceBook_Banner)
    LoadBanner_FB();
  else if (EnableAdmob_Banner)
    RequestBanner_Admob();
  else if (EnableOrvid_Banner)
    startRoutine(Show_Orvid_BannerWhenReady());
}

void AdsManager::ShowBanner(float delay) {
  // Hides an Orvid banner that is already loaded at once, so it does not stay on screen during the
  // delay.
  if (sim().orvid().isBannerLoaded()) sim().orvid().hideBanner(false);
  startRoutine(ShowBanner_Delay(delay));
}

eng::Routine AdsManager::ShowBanner_Delay(float delay) {
  // The banner settings are read after this wait, so a change made during the delay still counts.
  co_await eng::wait(static_cast<double>(delay));
  trace("ShowBanner At Adsmanager");
  if (EnableFaceBook_Banner)
    Show_Banner_FB(true);
  else if (EnableAdmob_Banner)
    ShowAdmob_Banner();
  else if (EnableOrvid_Banner)
    Show_OrvidBanner(true);
}

// Hides all three networks' banners without asking which is up. The flags must be lowered as well,
// because Show_Orvid_BannerWhenReady() shows its banner only while all three are false.
void AdsManager::HideBanner() {
  trace("HideBanner At Adsmanager");
  HideAdmob_Banner();
  Show_Banner_FB(false);
  Show_OrvidBanner(false);
  OrvidBannerLoaded = false;
  FaceBookBannerLoaded = false;
  AdmobBannerLoaded = false;
}

void AdsManager::RequestBanner_Admob() {
  if (!Enable_AdmobAdNetwork) return;
  trace("RequestBanner Admob At Adsmanager");
  // The old view has to be destroyed before the handle is overwritten, since afterwards nothing
  // here could reach it to take it off the screen.
  if (admob_BannerView) admob_BannerView->destroy();
  admob_BannerView = sim().admob().createBannerView(
      TestAdsEnable ? eng::AdmobNetwork::kTestBannerUnit : AdmobBanner_Android_Id, eng::AdmobAdSize::banner(),
      Admob_BannerPosition);
  eng::AdmobRequest request = ConsentRequest();
  AdmobEvent::instance->RegisterAdmobBannerEvent();
  admob_BannerView->load(request);
  admob_BannerView->show();
}

void AdsManager::ShowAdmob_Banner() {
  if (!Enable_AdmobAdNetwork) return;
  trace("ShowAdmob_Banner At Adsmanager");
  if (admob_BannerView) admob_BannerView->show();
}

void AdsManager::HideAdmob_Banner() {
  if (!Enable_AdmobAdNetwork) return;
  trace("HideAdmob_Banner At Adsmanager");
  if (admob_BannerView) admob_BannerView->hide();
}

void AdsManager::LoadBanner_FB() {
  // Comes before the enable test, so a banner left from earlier is removed even when the network
  // has since been switched off.
  if (adView_FBbanner) adView_FBbanner->dispose();
  if (!Enable_FaceBookAdNetwork) return;
  trace("Loading Banner At Adsmanager");
  auto view = sim().audience().createBannerView(FB_Banner_AndroidID, eng::AudienceAdSize::Banner50);
  adView_FBbanner = view;
  view->registerWith(object());
  eng::Ref<AdsManager> self = this;
  std::weak_ptr<eng::AudienceBannerView> weak = view;
  view->didLoad = [self, weak] {
    AdsManager& m = *self;
    m.trace("Banner loaded.");
    m.FaceBookBannerLoaded = true;
    // The banner is placed as soon as it has loaded, at the position set at that moment; no
    // separate show call is needed. A view that has already gone is skipped.
    if (auto loaded = weak.lock()) loaded->show(m.FB_BannerAdViewPosition);
  };
  view->didFailWithError = [self](const std::string& error) {
    AdsManager& m = *self;
    m.trace("Banner failed to load with error: " + error);
    // A failure carries on down the order used by InitializeBanner(): AdMob if its banner is
    // enabled, otherwise Orvid. With neither enabled, no banner appears.
    m.FaceBookBannerLoaded = false;
    adView_FBbanner = nullptr;  // dropped, not disposed
    if (m.EnableAdmob_Banner)
      m.RequestBanner_Admob();
    else if (m.EnableOrvid_Banner)
      m.startRoutine(m.Show_Orvid_BannerWhenReady());
  };
  view->willLogImpression = [self] { self->trace("Banner logged impression."); };
  view->didClick = [self] { self->trace("Banner clicked."); };
  view->load();
}

// Showing means loading a new view, which shows itself in its didLoad callback, and hiding means
// disposing of it. A hidden banner is therefore fetched again and not merely uncovered.
void AdsManager::Show_Banner_FB(bool isShow) {
  if (!Enable_FaceBookAdNetwork) return;
  trace("Loading Banner At Adsmanager");
  if (isShow)
    LoadBanner_FB();
  else if (adView_FBbanner)
    adView_FBbanner->dispose();
}

void AdsManager::Show_OrvidBanner(bool isShow) {
  if (!Enable_OrvidAdNetwork) return;
  trace("Show_OrvidBanner At Adsmanager");
  auto& orvid = sim().orvid();
  // A loaded banner can be shown or hidden directly. When none is loaded, showing starts the
  // waiting routine and hiding has nothing to do.
  bool loaded = orvid.isBannerLoaded();
  if (isShow) {
    if (loaded)
      orvid.showBanner(Orvid_Android_Banner_PlacementId);
    else
      startRoutine(Show_Orvid_BannerWhenReady());
  } else if (loaded) {
    orvid.hideBanner(false);
  }
}

eng::Routine AdsManager::Show_Orvid_BannerWhenReady() {
  // This routine may run on another component: after a wait, reach the manager through its handle.
  eng::Ref<AdsManager> self = this;
  if (!Enable_OrvidAdNetwork) {
    co_await eng::nextFrame();
    co_return;
  }
  trace("Show_Orvid_BannerWhenReady At Adsmanager");
  // Copied into the routine so that the polling loop can go on without touching the manager, which
  // may go away during a wait. The loop asks every half second and has no time limit of its own.
  const std::string placement = Orvid_Android_Banner_PlacementId;
  while (!sim().orvid().isReady(placement)) co_await eng::wait(0.5);
  AdsManager& m = *self;
  sim().orvid().setBannerPosition(m.orvid_BannerPosition);
  // Another network's banner may have loaded during the wait. If, say, AdmobBannerLoaded became
  // true in the meantime, the Orvid banner is left out so that two banners are not up together.
  if (!m.AdmobBannerLoaded && !m.OrvidBannerLoaded && !m.FaceBookBannerLoaded)
    sim().orvid().showBanner(placement);
}

// --- native ad
// ------------------------------------------------------------------------------------------------

void AdsManager::RequestNativeAd() {
  if (!Enable_AdmobAdNetwork) return;
  trace("Request Native Admob At Adsmanager");
  adLoader = sim().admob().createNativeAdLoader(TestAdsEnable ? eng::AdmobNetwork::kTestNativeUnit
                                                              : admob_Native_AndroidId);
  eng::Ref<AdsManager> self = this;
  // Subscribed before load() so that the result cannot be missed. The handle is tested here, so an
  // ad that arrives after the manager has gone is ignored.
  adLoader->onNativeAdLoaded.subscribe([self](eng::AdObject& sender, const eng::AdmobNativeAdArgs& args) {
    if (AdsManager* m = self.get()) m->HandleOnUnifiedNativeAdLoaded(sender, args);
  });
  adLoader->load(AdRequestBuild());
}

void AdsManager::HandleOnUnifiedNativeAdLoaded(eng::AdObject&, const eng::AdmobNativeAdArgs& args) {
  // Kept beyond the event because update() reads its texts and images later and
  // ShowNativeAd_Admob() uses it to tell whether an ad has arrived.
  adNative = args.nativeAd;
  nativeLoaded = true;
}

void AdsManager::update() {
  // The native ad arrives as an event; its widgets are filled here, in the frame loop.
  if (!nativeLoaded || !Enable_AdmobAdNetwork || !Enable_AdmobAdNetwork_NativeAd) return;
  // Lowered first so that each arriving ad fills the widgets once and not in every frame. While
  // either setting above is off the flag stays raised, and the waiting ad is filled in once both
  // are on.
  nativeLoaded = false;
  const eng::AdImage icon = adNative->iconImage();
  const eng::AdImage logo = adNative->adChoicesLogoImage();
  const std::string headline = adNative->headlineText();
  const std::string callToAction = adNative->callToActionText();
  const std::string advertiser = adNative->advertiserText();
  // The images have no texture: each shows as a plain box of its colour.
  adIcon->setTexture("");
  // Unlike the consent dialog, the native ad widgets are followed without a test, so a template
  // that enables this ad must have all five bound.
  adIcon->color = icon.color;
  adChoices->setTexture("");
  adChoices->color = logo.color;
  adHeadline->setText(headline);
  adAdvertiser->setText(advertiser);
  adCallToAction->setText(callToAction);
  // Tells the ad which scene objects display its parts; AdMob needs this to connect clicks on them
  // with the ad.
  adNative->registerIconImageObject(&adIcon->object());
  adNative->registerAdChoicesLogoObject(&adChoices->object());
  adNative->registerHeadlineTextObject(&adHeadline->object());
  adNative->registerCallToActionTextObject(&adCallToAction->object());
  adNative->registerAdvertiserTextObject(&adAdvertiser->object());
}

void AdsManager::ShowNativeAd_Admob(bool isShow) {
  // Asking to show before an ad has arrived leaves the panel hidden, and the arrival does not open
  // it: the caller has to ask again.
  adNativePanel->setActive(isShow && Enable_AdmobAdNetwork && adNative != nullptr);
}

// --- rewarded video
// -------------------------------------------------------------------------------------------

bool AdsManager::CheckRewardedVideoIsAvailable() {
  trace("CheckRewardedVideoIsAvailable At Adsmanager");
  // Stops at the first network with an ad ready, so the later checks and their trace lines may not
  // run.
  if (Check_ApplovinRewardedVideo() || Check_Admob_RewardAd() || Check_Orvid_RewardAd() ||
      Check_FB_RewardedVideo())
    return true;
  // Nothing was ready, so all the networks are asked again. The answer for this call is still
  // false; a caller finds the new ads by asking again later.
  InitApplovinRewardedVideo();
  Request_Admob_RewardAdVideo();
  InitOrvidAd();
  LoadRewardedVideo_FB();
  return false;
}

// Shows the first ready ad in the order Audience Network, AppLovin, AdMob, Orvid. When none is
// ready it does nothing and requests nothing; requesting is left to
// CheckRewardedVideoIsAvailable().
void AdsManager::ShowRewardedVideo() {
  trace("ShowRewardedVideo At Adsmanager");
  if (Check_FB_RewardedVideo())
    Show_FB_RewardedVideo();
  else if (Check_ApplovinRewardedVideo())
    ShowApplovinRewardedVideo();
  else if (Check_Admob_RewardAd())
    ShowAdmob_RewardAd();
  else if (Check_Orvid_RewardAd())
    ShowOrvid_RewardAd();
}

bool AdsManager::Check_ApplovinRewardedVideo() {
  if (!Enable_ApplovinAdNetwork || !onDevice()) return false;
  trace("Check_ApplovinRewardedVideo At Adsmanager");
  return sim().appLovin().isIncentReady();
}

bool AdsManager::Check_Admob_RewardAd() {
  if (!Enable_AdmobAdNetwork) return false;
  trace("Check_ShowAdmob_RewardAd At Adsmanager");
  // The handle is empty until the first rewarded request has been made, which counts as no ad.
  return admob_RewardAd && admob_RewardAd->isLoaded();
}

bool AdsManager::Check_Orvid_RewardAd() {
  if (!Enable_OrvidAdNetwork) return false;
  trace("Check_Orvid_RewardAd At Adsmanager");
  return sim().orvid().isReady(Orvid_Android_RewardVideo_PlacementId);
}

bool AdsManager::Check_FB_RewardedVideo() {
  if (!Enable_FaceBookAdNetwork) return false;
  trace("Check_FB_RewardedVideo At Adsmanager");
  // Reports the flag raised by didLoad and lowered by Show_FB_RewardedVideo(), without asking the
  // network.
  return isLoaded_RewardAd_FB;
}

void AdsManager::Show_FB_RewardedVideo() {
  if (!Enable_FaceBookAdNetwork) return;
  trace("Show_FB_RewardedVideo At Adsmanager");
  if (isLoaded_RewardAd_FB) {
    // The flag is raised only by a load that first stored its ad in this handle. It is lowered
    // after the show because one load allows one show.
    rewardedVideoAd_FB->show();
    isLoaded_RewardAd_FB = false;
  } else {
    trace("Ad not loaded. Click load to request an ad.");
  }
}

// Does not test whether a video is ready; ShowRewardedVideo() asks Check_ApplovinRewardedVideo()
// before coming here.
void AdsManager::ShowApplovinRewardedVideo() {
  if (!Enable_ApplovinAdNetwork || !onDevice()) return;
  trace("ShowAppLovin Rewarded Video At Adsmanager");
  sim().appLovin().showIncentInterstitial();
}

void AdsManager::ShowAdmob_RewardAd() {
  if (!Enable_AdmobAdNetwork) return;
  trace("ShowAdmob_RewardAd At Adsmanager");
  // An ad that is not loaded is replaced by a new request and nothing is shown. Unlike
  // ShowInterstitial_Admob(), a successful show is not followed by a request here.
  if (admob_RewardAd && admob_RewardAd->isLoaded())
    admob_RewardAd->show();
  else
    Request_Admob_RewardAdVideo();
}

void AdsManager::ShowOrvid_RewardAd() {
  if (!Enable_OrvidAdNetwork) return;
  trace("ShowOrvid_RewardAd At Adsmanager");
  sim().orvid().show(Orvid_Android_RewardVideo_PlacementId);
}

void AdsManager::InitApplovinRewardedVideo() {
  if (!Enable_ApplovinAdNetwork || !onDevice()) return;
  trace("InitApplovin RewardedVideo At Adsmanager");
  auto& applovin = sim().appLovin();
  // Repeats the set-up done by InitApplovin(), because CheckRewardedVideoIsAvailable() can also
  // bring control here on its own.
  applovin.initialise();
  applovin.setEventReceiver(kAppLovinReceiver);
  applovin.loadIncentInterstitial();
}

void AdsManager::Request_Admob_RewardAdVideo() {
  if (!Enable_AdmobAdNetwork) return;
  trace("Request_Admob_RewardAdVideo At Adsmanager");
  // As with the interstitial, the shared handle must hold the new ad before the registration call,
  // which subscribes to the manager's current one.
  admob_RewardAd = sim().admob().createRewardedAd(TestAdsEnable ? eng::AdmobNetwork::kTestRewardedUnit
                                                                : admob_Rewarded_AndroidId);
  eng::AdmobRequest request = ConsentRequest();
  AdmobEvent::instance->RegisterAdmob_RewardAdEvent();
  admob_RewardAd->load(request);
}

// Follows the pattern of LoadInterstitial_FB(): store the ad, register it, set the callbacks, then
// load. The two keep separate loaded and closed flags, so one kind of ad does not disturb the
// other.
void AdsManager::LoadRewardedVideo_FB() {
  if (!Enable_FaceBookAdNetwork) return;
  trace("Loading rewardedVideo ad At Adsmanager");
  auto ad = sim().audience().createRewardedVideo(FB_RewardedVideo_AndroidID);
  rewardedVideoAd_FB = ad;
  ad->registerWith(object());
  eng::Ref<AdsManager> self = this;
  std::weak_ptr<eng::AudienceRewardedVideo> weak = ad;
  ad->didLoad = [self, weak] {
    AdsManager& m = *self;
    m.trace("RewardedVideo ad loaded.");
    m.isLoaded_RewardAd_FB = true;
    m.didClose_Reward = false;
    // Tested here as well as in trace() so that locking the ad and building the message are
    // skipped when logging is off.
    if (m.debugLogEnable) {
      auto loaded = weak.lock();
      m.trace(eng::str("Ad loaded and is ", loaded && loaded->isValid() ? "valid" : "invalid",
                       ". Click show to present!"));
    }
  };
  ad->didFailWithError = [self](const std::string& error) {
    self->trace("RewardedVideo ad failed to load with error: " + error);
    self->trace("RewardedVideo ad failed to load. Check console for details.");
  };
  ad->willLogImpression = [self] { self->trace("RewardedVideo ad logged impression."); };
  ad->didClick = [self] { self->trace("RewardedVideo ad clicked."); };
  ad->didSucceed = [self] { self->trace("Rewarded video ad validated by server"); };
  ad->didFail = [self] { self->trace("Rewarded video ad not validated, or no response from server"); };
  ad->didClose = [self, weak] {
    AdsManager& m = *self;
    m.trace("Rewarded video ad did close.");
    // Tells activityDestroyed that the video ended normally. No new load starts from here, in
    // contrast to the interstitial; CheckRewardedVideoIsAvailable() requests the next video when
    // it finds none ready.
    m.didClose_Reward = true;
    if (auto closed = weak.lock()) closed->dispose();
  };
  ad->activityDestroyed = [self] {
    AdsManager& m = *self;
    if (m.didClose_Reward) return;
    m.trace("Rewarded video activity destroyed without being closed first.");
    m.trace("Game should resume. User should not get a reward.");
  };
  ad->load();
}

// --- consent, review, links, analytics
// ------------------------------------------------------------------------

void AdsManager::SetGDPRActivation(bool isAgree) {
  // AppLovin and the Orvid metadata both take the answer as text, so it is turned into a string
  // once.
  const std::string consent = isAgree ? "true" : "false";
  // Saved before anything else because ConsentRequest() reads the stored value. After an agreement
  // the store holds 1 and the next AdMob request carries npa "0"; after a refusal it holds 0 and
  // carries "1". AdMob therefore needs no call of its own here.
  eng::Prefs::setInt(PrefKeys::GDPRPolicy, isAgree ? 1 : 0);
  if (Enable_ChartboostAdNetwork) {
    // One answer settles two separate rules for Chartboost: GDPR consent here and the CCPA sale
    // choice below.
    sim().chartboost().addDataUseConsent(isAgree ? eng::ChartboostGdprConsent::Behavioral
                                                 : eng::ChartboostGdprConsent::NonBehavioral);
    sim().chartboost().addDataUseConsent(isAgree ? eng::ChartboostCcpaConsent::OptInSale
                                                 : eng::ChartboostCcpaConsent::OptOutSale);
  }
  if (Enable_ApplovinAdNetwork) sim().appLovin().setHasUserConsent(consent);
  if (Enable_OrvidAdNetwork) {
    eng::OrvidMetaData gdpr("gdpr");
    gdpr.set("consent", consent);
    sim().orvid().setMetaData(gdpr);
  }
  if (eng::SceneObject* dialog = GDPRDialoge.get()) dialog->setActive(false);
  // Only the start-up scene moves on: an answer changed from the menu keeps the player where they are.
  if (startingUp()) schedule("SceneLoad", sceneLoadDelayTime);
  // Runs for a changed answer too, so the next banner request is made with the new consent.
  schedule("InitializeBanner", 0.3f);
}

void AdsManager::InAppReview() {
  // A review takes two steps: the information delivered by the first is what the second needs to
  // open the dialog. If the request reports an error the flow ends quietly, and the player sees
  // nothing.
  sim().review().requestReviewFlow([](eng::ReviewError error, const eng::ReviewInfo& info) {
    if (error != eng::ReviewError::None) return;
    sim().review().launchReviewFlow(info);
  });
}

void AdsManager::RateUs() {
  eng::Application::OpenURL(rateUsLink_Android);
}

void AdsManager::MoreApps() {
  eng::Application::OpenURL(moreAppsLink_Android);
}

void AdsManager::PrivacyPolicy() {
  eng::Application::OpenURL(PrivacyPloicyURL_Android);
}

// Sends the level number unchanged as level_index. The completion event below uses the same key,
// so the two can be matched by level.
void AdsManager::OrvidAnalytics_levelStart(int levelnum) {
  eng::AnalyticsParams data{{"level_index", eng::Value(levelnum)}};
  sim().analytics().logLevelStart("level_start", data);
}

void AdsManager::OrvidAnalytics_levelComplete(int levelnum) {
  eng::AnalyticsParams data{{"level_index", eng::Value(levelnum)}};
  sim().analytics().logLevelComplete("level_complete", data);
}

}  // namespace game
