/*
 * Simulates AdMob for the game: the network object records each creation and hands out banner,
 * interstitial, rewarded and native objects tied to one simulation. A load draws its outcome at
 * once and queues the answer, which raises the matching event at the end of a later frame. Showing
 * a full-screen ad needs a finished load and a free screen, and uses the load up, while a banner
 * can be hidden and shown again on one load. The ad objects' calls do nothing once sim() returns
 * null.
 */
#include "engine/platform/ads/AdmobNetwork.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/platform/ads/AdSimulation.h"

namespace eng {

namespace {

const char* positionName(AdmobAdPosition p) {
  switch (p) {
    case AdmobAdPosition::Top:
      return "top";
    case AdmobAdPosition::Bottom:
      return "bottom";
    case AdmobAdPosition::TopLeft:
      return "top-left";
    case AdmobAdPosition::TopRight:
      return "top-right";
    case AdmobAdPosition::BottomLeft:
      return "bottom-left";
    case AdmobAdPosition::BottomRight:
      return "bottom-right";
    case AdmobAdPosition::Center:
      return "center";
  }
  return "?";
}

// The anchor goes into the banner snapshot, while positionName() gives the text for the record. A
// new position needs a case in both, or it is recorded as "?" and drawn at the top.
BannerAnchor anchorOf(AdmobAdPosition p) {
  switch (p) {
    case AdmobAdPosition::Top:
      return BannerAnchor::Top;
    case AdmobAdPosition::Bottom:
      return BannerAnchor::Bottom;
    case AdmobAdPosition::TopLeft:
      return BannerAnchor::TopLeft;
    case AdmobAdPosition::TopRight:
      return BannerAnchor::TopRight;
    case AdmobAdPosition::BottomLeft:
      return BannerAnchor::BottomLeft;
    case AdmobAdPosition::BottomRight:
      return BannerAnchor::BottomRight;
    case AdmobAdPosition::Center:
      return BannerAnchor::Center;
  }
  return BannerAnchor::Top;
}

using Details = std::vector<std::pair<std::string, std::string>>;

// Details for a call that had no effect; the reason goes under the "result" key.
Details refused(const char* why) {
  return {{"result", why}};
}

}  // namespace

// --- network
// --------------------------------------------------------------------------------------------------

void AdmobNetwork::initialise(const std::string& appId) {
  initialised_ = true;
  sim_.record("admob", "initialise", "", "", {{"appId", appId}});
}

std::shared_ptr<AdmobBannerView> AdmobNetwork::createBannerView(std::string unitId, AdmobAdSize size,
                                                                AdmobAdPosition position) {
  // The record copies unitId, so it has to come before the move into the view below.
  sim_.record("admob", "create", "banner", unitId,
              {{"position", positionName(position)}, {"size", str(size.width, "x", size.height)}});
  auto view = std::make_shared<AdmobBannerView>(AdObjectKey(), sim_, std::move(unitId), size, position);
  // Tracking makes the view appear in AdSimulation::banners(). The list there is weak, so it does
  // not keep a dropped view alive.
  sim_.trackBanner(view);
  return view;
}

std::shared_ptr<AdmobInterstitial> AdmobNetwork::createInterstitial(std::string unitId) {
  sim_.record("admob", "create", "interstitial", unitId);
  return std::make_shared<AdmobInterstitial>(AdObjectKey(), sim_, std::move(unitId));
}

std::shared_ptr<AdmobRewardedAd> AdmobNetwork::createRewardedAd(std::string unitId) {
  sim_.record("admob", "create", "rewarded", unitId);
  return std::make_shared<AdmobRewardedAd>(AdObjectKey(), sim_, std::move(unitId));
}

std::shared_ptr<AdmobNativeAdLoader> AdmobNetwork::createNativeAdLoader(std::string unitId) {
  sim_.record("admob", "create", "native", unitId);
  return std::make_shared<AdmobNativeAdLoader>(AdObjectKey(), sim_, std::move(unitId));
}

// --- banner view
// ----------------------------------------------------------------------------------------------

AdmobBannerView::AdmobBannerView(AdObjectKey, AdSimulation& sim, std::string unit, AdmobAdSize size,
                                 AdmobAdPosition position)
    : AdObject(sim, AdNetworkId::Admob, AdFormat::Banner, std::move(unit)),
      size_(size),
      position_(position) {}

void AdmobBannerView::load(const AdmobRequest& request) {
  AdSimulation* s = sim();
  if (!s) return;
  if (destroyed_) {
    record("load", refused("destroyed"));
    return;
  }
  record("load", request.extras());
  // A new load supersedes one still under way: only the latest answer arrives.
  uint64_t generation = ++loadGeneration_;
  // loaded_ is not cleared for a reload, so a banner already on screen stays there while the new
  // answer is under way, and also if that answer is a failure.
  auto outcome = s->drawLoad(network(), format());
  auto me = self<AdmobBannerView>();
  s->later(outcome.delay, "admob banner load", [me, generation, outcome] {
    // Neither destroy() nor a newer load removes the queued answer, so it has to check for itself.
    // After two quick loads the first carries generation 1, finds 2 in loadGeneration_ and returns
    // without an event.
    if (me->destroyed_ || generation != me->loadGeneration_) return;
    if (outcome.filled) {
      me->loaded_ = true;
      // Must follow loaded_ = true: if show() came before the answer, this is the call that pins
      // the banner.
      me->updatePin();
      me->onAdLoaded.raise(*me, {}, "admob banner onAdLoaded");
    } else {
      me->onAdFailedToLoad.raise(*me, {outcome.failure}, "admob banner onAdFailedToLoad");
    }
  });
}

void AdmobBannerView::show() {
  if (!sim()) return;
  record("show", destroyed_ ? refused("destroyed") : Details{});
  if (destroyed_) return;
  // Showing before the load has finished only notes the wish; updatePin() pins nothing until
  // loaded_ is set too.
  shown_ = true;
  updatePin();
}

// loaded_ stays set, so a later show() brings the banner back without another load.
void AdmobBannerView::hide() {
  if (!sim()) return;
  record("hide", destroyed_ ? refused("destroyed") : Details{});
  shown_ = false;
  updatePin();
}

void AdmobBannerView::destroy() {
  if (!sim()) return;
  record("destroy");
  // The flags change first because updatePin() derives the pin from them; here that releases the
  // simulation's strong reference.
  destroyed_ = true;
  loaded_ = false;
  shown_ = false;
  updatePin();
}

std::optional<AdBannerState> AdmobBannerView::bannerState() const {
  // A hidden banner still reports its state, with visible false; only an unloaded or destroyed one
  // reports nothing.
  if (destroyed_ || !loaded_) return std::nullopt;
  return AdBannerState{AdNetworkId::Admob, unit(), anchorOf(position_), size_.width, size_.height, shown_};
}

// Works out the pin afresh from the three flags, so it has to be called after a change to any of
// them. Calling it again without a change is harmless.
void AdmobBannerView::updatePin() {
  if (AdSimulation* s = sim()) s->pinBanner(shared_from_this(), loaded_ && shown_ && !destroyed_);
}

// --- interstitial
// ---------------------------------------------------------------------------------------------

AdmobInterstitial::AdmobInterstitial(AdObjectKey, AdSimulation& sim, std::string unit)
    : AdObject(sim, AdNetworkId::Admob, AdFormat::Interstitial, std::move(unit)) {}

void AdmobInterstitial::load(const AdmobRequest& request) {
  AdSimulation* s = sim();
  if (!s) return;
  if (destroyed_) {
    record("load", refused("destroyed"));
    return;
  }
  record("load", request.extras());
  // Works as for banners: only the latest load answers. A failed reload leaves loaded_ alone, so
  // an ad loaded earlier can still be shown.
  uint64_t generation = ++loadGeneration_;
  auto outcome = s->drawLoad(network(), format());
  auto me = self<AdmobInterstitial>();
  s->later(outcome.delay, "admob interstitial load", [me, generation, outcome] {
    if (me->destroyed_ || generation != me->loadGeneration_) return;
    if (outcome.filled) {
      me->loaded_ = true;
      me->onAdLoaded.raise(*me, {}, "admob interstitial onAdLoaded");
    } else {
      me->onAdFailedToLoad.raise(*me, {outcome.failure}, "admob interstitial onAdFailedToLoad");
    }
  });
}

// Turns false again as soon as show() succeeds, since each load pays for one showing.
bool AdmobInterstitial::isLoaded() const {
  return sim() && loaded_ && !destroyed_;
}

void AdmobInterstitial::show() {
  AdSimulation* s = sim();
  if (!s) return;
  if (destroyed_ || !loaded_) {
    record("show", refused(destroyed_ ? "destroyed" : "not loaded"));
    return;
  }
  auto me = self<AdmobInterstitial>();
  bool up = s->openCover(network(), format(), unit(), this, [me](bool) {
    // destroy() removes a cover that is still up along with this callback. The check is for an ad
    // that closed first and was destroyed while its close event was waiting in the queue.
    if (!me->destroyed_) me->onAdClosed.raise(*me, {}, "admob interstitial onAdClosed");
  });
  // The cover is tried before anything is recorded, so the record tells what really happened. On
  // refusal loaded_ stays set and the same ad can be shown once the screen is free.
  if (!up) {
    record("show", refused("another ad is on screen"));
    return;
  }
  record("show");
  loaded_ = false;
  // Queued now, before the cover can close, so onAdOpening arrives ahead of onAdClosed. Even for
  // an ad that closes in the same frame, the lower seq puts it first.
  s->later(0, "admob interstitial opening", [me] {
    if (!me->destroyed_) me->onAdOpening.raise(*me, {}, "admob interstitial onAdOpening");
  });
}

void AdmobInterstitial::destroy() {
  AdSimulation* s = sim();
  if (!s) return;
  record("destroy");
  destroyed_ = true;
  loaded_ = false;
  // Takes the ad down without onAdClosed; if another object's ad is on screen, nothing happens to
  // it.
  s->dropCover(this);
}

// --- rewarded ad
// ----------------------------------------------------------------------------------------------

AdmobRewardedAd::AdmobRewardedAd(AdObjectKey, AdSimulation& sim, std::string unit)
    : AdObject(sim, AdNetworkId::Admob, AdFormat::Rewarded, std::move(unit)) {}

void AdmobRewardedAd::load(const AdmobRequest& request) {
  AdSimulation* s = sim();
  if (!s) return;
  record("load", request.extras());
  uint64_t generation = ++loadGeneration_;
  auto outcome = s->drawLoad(network(), format());
  auto me = self<AdmobRewardedAd>();
  s->later(outcome.delay, "admob rewarded load", [me, generation, outcome] {
    // Unlike the interstitial there is no destroyed state here, so a newer load is the only thing
    // that silences an answer.
    if (generation != me->loadGeneration_) return;
    if (outcome.filled) {
      me->loaded_ = true;
      me->onAdLoaded.raise(*me, {}, "admob rewarded onAdLoaded");
    } else {
      me->onAdFailedToLoad.raise(*me, {outcome.failure}, "admob rewarded onAdFailedToLoad");
    }
  });
}

bool AdmobRewardedAd::isLoaded() const {
  return sim() && loaded_;
}

void AdmobRewardedAd::show() {
  AdSimulation* s = sim();
  if (!s) return;
  auto me = self<AdmobRewardedAd>();
  // A refused show is both recorded and reported through an event. The outer lambda runs within
  // show() and may capture by reference, but the queued one runs frames later and so holds its own
  // copies of me and the message.
  auto failToShow = [&](const char* why, const char* message) {
    record("show", refused(why));
    s->later(0, "admob rewarded failed to show", [me, msg = std::string(message)] {
      me->onAdFailedToShow.raise(*me, {msg}, "admob rewarded onAdFailedToShow");
    });
  };
  if (!loaded_) return failToShow("not loaded", "The ad is not ready to be shown.");
  bool up = s->openCover(network(), format(), unit(), this, [me](bool watched) {
    // Reward and close come in one delivery, reward first. With showSeconds 5, closing after 2 s
    // raises only onAdClosed, while letting the ad run out raises both.
    if (watched)
      me->onUserEarnedReward.raise(*me, {kRewardType, kRewardAmount}, "admob rewarded onUserEarnedReward");
    me->onAdClosed.raise(*me, {}, "admob rewarded onAdClosed");
  });
  if (!up) return failToShow("another ad is on screen", "Another full-screen ad is on screen.");
  record("show");
  // Spent only once the cover is up; after a refusal the loaded ad is kept for another try.
  loaded_ = false;
  s->later(0, "admob rewarded opening",
           [me] { me->onAdOpening.raise(*me, {}, "admob rewarded onAdOpening"); });
}

// --- native ads
// -----------------------------------------------------------------------------------------------

AdmobNativeAd::AdmobNativeAd(AdObjectKey, std::string unit)
    : unit_(std::move(unit)),
      icon_{"native-icon", 128, 128, Color::rgba(0.95f, 0.65f, 0.15f)},
      adChoices_{"ad-choices", 20, 20, Color::rgba(0.2f, 0.6f, 0.9f)},
      headline_("Harbour Ferry Tycoon"),
      callToAction_("Install"),
      advertiser_("Bluewater Games") {}

bool AdmobNativeAd::registerPart(Part part, SceneObject* object) {
  // A null object is refused and leaves an earlier registration of that part in place; a valid one
  // replaces it.
  if (!object) return false;
  parts_[static_cast<int>(part)] = object;
  // The ad holds no simulation of its own, so the record goes to that of the current world.
  // Without a world or a simulation the part is still registered, just not recorded.
  if (World* w = World::currentOrNull())
    if (auto* s = w->findSystem<AdSimulation>()) {
      // Indexed by the Part value, so the order must follow that enum.
      static const char* names[] = {"icon", "adchoices", "headline", "calltoaction", "advertiser"};
      s->record("admob", "register", "native", unit_,
                {{"part", names[static_cast<int>(part)]}, {"object", object->path()}});
    }
  return true;
}

SceneObject* AdmobNativeAd::registeredObject(Part part) const {
  return parts_[static_cast<int>(part)].get();
}

AdmobNativeAdLoader::AdmobNativeAdLoader(AdObjectKey, AdSimulation& sim, std::string unit)
    : AdObject(sim, AdNetworkId::Admob, AdFormat::Native, std::move(unit)) {}

void AdmobNativeAdLoader::load(const AdmobRequest& request) {
  AdSimulation* s = sim();
  if (!s) return;
  record("load", request.extras());
  // No generation is counted here: two loads under way both answer, and each filled one delivers
  // an ad of its own.
  auto outcome = s->drawLoad(network(), format());
  auto me = self<AdmobNativeAdLoader>();
  s->later(outcome.delay, "admob native load", [me, outcome] {
    if (outcome.filled) {
      auto ad = std::make_shared<AdmobNativeAd>(AdObjectKey(), me->unit());
      // Set before the event, so a handler that asks for latestNativeAd() already gets this ad.
      // The simulation keeps only a weak pointer; unless the game holds on to the ad it receives,
      // the ad is gone after the delivery.
      if (AdSimulation* sim = me->sim()) sim->setLatestNativeAd(ad);
      me->onNativeAdLoaded.raise(*me, {ad}, "admob native onNativeAdLoaded");
    } else {
      me->onAdFailedToLoad.raise(*me, {outcome.failure}, "admob native onAdFailedToLoad");
    }
  });
}

}  // namespace eng
