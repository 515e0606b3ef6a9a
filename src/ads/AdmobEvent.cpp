/*
 * Connects the ad manager's shared AdMob objects to the handlers of one component. A Register
 * method takes the object the manager currently holds and subscribes one handler per signal
 * through bind(), so the manager has to store a new ad first, register second and load last. When
 * a signal fires, its handler writes a trace line; the banner's loaded and failed handlers also
 * change state in the manager. wake() decides which component is the shared instance that the
 * manager registers with.
 */
#include "ads/AdmobEvent.h"

#include "ads/AdsManager.h"
#include "engine/core/Describe.h"
#include "engine/core/MissingReference.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/ads/AdmobNetwork.h"

namespace game {

namespace {

// Whether the object, or one above it, is to be destroyed at the end of this frame.
bool leaving(const eng::SceneObject& object) {
  // The request may sit on a parent only, so the walk goes up until parent() is null at the root.
  for (const eng::SceneObject* o = &object; o; o = o->parent())
    if (o->destroyRequested()) return true;
  return false;
}

// Subscribes a handler of the component to one signal. The ad object may outlive the component: the
// handler holds it by handle and does nothing once it is gone.
template <class Data>
void bind(eng::AdmobSignal<Data>& signal, AdmobEvent& receiver,
          void (AdmobEvent::*handler)(eng::AdObject&, const Data&)) {
  eng::Ref<AdmobEvent> self = receiver;
  // Data is deduced from the signal and from the handler, so pairing a signal with a handler of
  // another argument type does not compile.
  signal.subscribe([self, handler](eng::AdObject& sender, const Data& data) {
    if (AdmobEvent* me = self.get()) (me->*handler)(sender, data);
  });
}

// Turns an empty pointer into an error that names the field: with no banner view the text is
// "AdsManager.admob_BannerView is none". The returned reference is borrowed, and the manager's
// shared pointer keeps owning the ad.
template <class T>
T& current(const std::shared_ptr<T>& ad, const char* name) {
  if (!ad) throw eng::MissingReference(eng::str("AdsManager.", name, " is none"));
  return *ad;
}

// Reaches the manager through instance(), so a trace can create the manager when there is none,
// even with logging off.
void trace(const std::string& line) {
  AdsManager::traceViaInstance(line);
}

}  // namespace

void AdmobEvent::describe(eng::Type<AdmobEvent>& t) {
  t.op("RegisterAdmobBannerEvent", &AdmobEvent::RegisterAdmobBannerEvent);
  t.op("RegisterAdmob_InterstitialEvent", &AdmobEvent::RegisterAdmob_InterstitialEvent);
  t.op("RegisterAdmob_RewardAdEvent", &AdmobEvent::RegisterAdmob_RewardAdEvent);
}

void AdmobEvent::wake() {
  // A second manager's template (the start-up scene loaded again) wakes and goes in the same frame; the
  // receiver that stays must remain the one the requests subscribe to.
  if (leaving(object()) && instance) return;
  // The test above needs both conditions, so while instance is empty even a receiver on its way
  // out is taken.
  instance = this;
}

// Call once per banner view: bind() makes new subscriptions at every call and removes none.
void AdmobEvent::RegisterAdmobBannerEvent() {
  auto& view = current(AdsManager::admob_BannerView, "admob_BannerView");
  bind(view.onAdLoaded, *this, &AdmobEvent::HandleOnAdLoaded);
  bind(view.onAdFailedToLoad, *this, &AdmobEvent::HandleOnAdFailedToLoad);
  bind(view.onAdOpening, *this, &AdmobEvent::HandleOnAdOpened);
  bind(view.onAdClosed, *this, &AdmobEvent::HandleOnAdClosed);
  bind(view.onAdLeavingApplication, *this, &AdmobEvent::HandleOnAdLeavingApplication);
}

void AdmobEvent::RegisterAdmob_InterstitialEvent() {
  auto& ad = current(AdsManager::admob_Interstitial, "admob_Interstitial");
  bind(ad.onAdLoaded, *this, &AdmobEvent::HandleInterstitialLoaded);
  bind(ad.onAdFailedToLoad, *this, &AdmobEvent::HandleInterstitialFailedToLoad);
  bind(ad.onAdOpening, *this, &AdmobEvent::HandleInterstitialOpened);
  bind(ad.onAdClosed, *this, &AdmobEvent::HandleInterstitialClosed);
  bind(ad.onAdLeavingApplication, *this, &AdmobEvent::HandleInterstitialLeftApplication);
}

// A rewarded ad has two signals the others lack here, the failed show and the earned reward, and
// none for leaving the application.
void AdmobEvent::RegisterAdmob_RewardAdEvent() {
  auto& ad = current(AdsManager::admob_RewardAd, "admob_RewardAd");
  bind(ad.onAdLoaded, *this, &AdmobEvent::HandleRewardedAdLoaded);
  bind(ad.onAdFailedToLoad, *this, &AdmobEvent::HandleRewardedAdFailedToLoad);
  bind(ad.onAdOpening, *this, &AdmobEvent::HandleRewardedAdOpening);
  bind(ad.onAdFailedToShow, *this, &AdmobEvent::HandleRewardedAdFailedToShow);
  bind(ad.onUserEarnedReward, *this, &AdmobEvent::HandleUserEarnedReward);
  bind(ad.onAdClosed, *this, &AdmobEvent::HandleRewardedAdClosed);
}

// --- banner
// ---------------------------------------------------------------------------------------------------

void AdmobEvent::HandleOnAdLoaded(eng::AdObject&, const eng::AdmobEventArgs&) {
  trace("HandleAdLoaded event received");
  // While this is true, Show_Orvid_BannerWhenReady keeps the Orvid banner down.
  AdsManager::instance().AdmobBannerLoaded = true;
}

void AdmobEvent::HandleOnAdFailedToLoad(eng::AdObject&, const eng::AdmobErrorArgs& args) {
  trace("HandleFailedToReceiveAd event received with message: " + args.message);
  AdsManager& manager = AdsManager::instance();
  // Cleared before the routine starts, because the routine tests this flag before it shows
  // anything; a stale true would hold the Orvid banner back.
  manager.AdmobBannerLoaded = false;
  // The last banner network: Orvid, whether or not its banner is a chosen one.
  startRoutine(manager.Show_Orvid_BannerWhenReady());
}

void AdmobEvent::HandleOnAdOpened(eng::AdObject&, const eng::AdmobEventArgs&) {
  trace("HandleAdOpened event received");
}

void AdmobEvent::HandleOnAdClosed(eng::AdObject&, const eng::AdmobEventArgs&) {
  trace("HandleAdClosed event received");
}

void AdmobEvent::HandleOnAdLeavingApplication(eng::AdObject&, const eng::AdmobEventArgs&) {
  trace("HandleAdLeavingApplication event received");
}

// --- interstitial
// ---------------------------------------------------------------------------------------------

void AdmobEvent::HandleInterstitialLoaded(eng::AdObject&, const eng::AdmobEventArgs&) {
  trace("HandleAdLoaded event received");
}

// No retry happens here. The next request comes from ShowInterstitial_Admob, which makes one
// whether or not it had an ad to show.
void AdmobEvent::HandleInterstitialFailedToLoad(eng::AdObject&, const eng::AdmobErrorArgs& args) {
  trace("HandleFailedToReceiveAd event received with message: " + args.message);
}

void AdmobEvent::HandleInterstitialOpened(eng::AdObject&, const eng::AdmobEventArgs&) {
  trace("HandleAdOpened event received");
}

// Nothing is reloaded on closing, since ShowInterstitial_Admob has already requested the successor
// right after the show.
void AdmobEvent::HandleInterstitialClosed(eng::AdObject&, const eng::AdmobEventArgs&) {
  trace("HandleAdClosed event received");
}

void AdmobEvent::HandleInterstitialLeftApplication(eng::AdObject&, const eng::AdmobEventArgs&) {
  trace("HandleAdLeavingApplication event received");
}

// --- rewarded
// -------------------------------------------------------------------------------------------------

void AdmobEvent::HandleRewardedAdLoaded(eng::AdObject&, const eng::AdmobEventArgs&) {
  trace("HandleRewardedAdLoaded event received");
}

// A new attempt comes from the manager, in CheckRewardedVideoIsAvailable or ShowAdmob_RewardAd.
void AdmobEvent::HandleRewardedAdFailedToLoad(eng::AdObject&, const eng::AdmobErrorArgs& args) {
  trace("HandleRewardedAdFailedToLoad event received with message: " + args.message);
}

void AdmobEvent::HandleRewardedAdOpening(eng::AdObject&, const eng::AdmobEventArgs&) {
  trace("HandleRewardedAdOpening event received");
}

void AdmobEvent::HandleRewardedAdFailedToShow(eng::AdObject&, const eng::AdmobErrorArgs& args) {
  trace("HandleRewardedAdFailedToShow event received with message: " + args.message);
}

void AdmobEvent::HandleUserEarnedReward(eng::AdObject&, const eng::AdmobReward& args) {
  // The reward is only traced: no part of the game pays for watching.
  trace(eng::str("HandleRewardedAdRewarded event received for ", args.amount, " ", args.type));
}

void AdmobEvent::HandleRewardedAdClosed(eng::AdObject&, const eng::AdmobEventArgs&) {
  trace("HandleRewardedAdClosed event received");
}

}  // namespace game
