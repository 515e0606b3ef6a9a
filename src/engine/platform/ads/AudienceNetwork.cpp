/*
 * Implements banner, interstitial and rewarded video ads that answer the game through callbacks it
 * assigns on each ad object. The shared base handles owner registration, disposal, load
 * generations and delayed delivery, and the three kinds add their own show and clean-up. A load
 * must fill before show() succeeds. Delayed callbacks go through deliver(), which drops them if
 * the ad is no longer live when they fall due. Full-screen ads report their closing through the
 * callback given to openCover().
 */
#include "engine/platform/ads/AudienceNetwork.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/ads/AdSimulation.h"

namespace eng {

namespace {

const char* positionName(AudienceBannerPosition p) {
  switch (p) {
    case AudienceBannerPosition::Custom:
      return "custom";
    case AudienceBannerPosition::Top:
      return "top";
    case AudienceBannerPosition::Bottom:
      return "bottom";
  }
  return "?";
}

BannerAnchor anchorOf(AudienceBannerPosition p) {
  switch (p) {
    case AudienceBannerPosition::Custom:
      return BannerAnchor::Custom;
    case AudienceBannerPosition::Top:
      return BannerAnchor::Top;
    case AudienceBannerPosition::Bottom:
      return BannerAnchor::Bottom;
  }
  return BannerAnchor::Top;
}

// Calls one callback of an ad that is still live, inside the fault guard.
void fire(const std::function<void()>& callback, const char* what) {
  // An unassigned callback is skipped, since calling an empty std::function would throw.
  if (callback) World::guard(nullptr, what, callback);
}

}  // namespace

// --- network
// --------------------------------------------------------------------------------------------------

void AudienceNetwork::initialise() {
  initialised_ = true;
  sim_.record("audience", "initialise", "", "");
}

std::shared_ptr<AudienceBannerView> AudienceNetwork::createBannerView(std::string placementId,
                                                                      AudienceAdSize size) {
  // Recorded first because the next line moves placementId away.
  sim_.record("audience", "create", "banner", placementId);
  auto view = std::make_shared<AudienceBannerView>(AdObjectKey(), sim_, std::move(placementId), size);
  // Only banners are handed to the simulation on creation; full-screen ads reach it through
  // openCover() when shown.
  sim_.trackBanner(view);
  return view;
}

std::shared_ptr<AudienceInterstitial> AudienceNetwork::createInterstitial(std::string placementId) {
  sim_.record("audience", "create", "interstitial", placementId);
  return std::make_shared<AudienceInterstitial>(AdObjectKey(), sim_, std::move(placementId));
}

std::shared_ptr<AudienceRewardedVideo> AudienceNetwork::createRewardedVideo(std::string placementId) {
  sim_.record("audience", "create", "rewarded", placementId);
  return std::make_shared<AudienceRewardedVideo>(AdObjectKey(), sim_, std::move(placementId));
}

// --- shared part
// ----------------------------------------------------------------------------------------------

AudienceAd::AudienceAd(AdSimulation& sim, AdFormat format, std::string placementId)
    : AdObject(sim, AdNetworkId::Audience, format, std::move(placementId)) {}

void AudienceAd::registerWith(SceneObject& owner) {
  owner_ = &owner;
  // Kept apart from owner_ because a null owner alone could also mean that none was ever
  // registered. ownerGone() needs to tell the two cases apart.
  registered_ = true;
  record("register", {{"object", owner.path()}});
}

bool AudienceAd::ownerGone() const {
  // An ad that was never registered does not count as orphaned, so it works without an owner.
  return registered_ && !owner_.get();
}

void AudienceAd::dispose() {
  // Disposing twice is a normal thing for the game to do (it keeps the reference after disposing).
  record("dispose", disposed_
                        ? std::vector<std::pair<std::string, std::string>>{{"result", "already disposed"}}
                        : std::vector<std::pair<std::string, std::string>>{});
  if (disposed_) return;
  // The flags change before the onDispose() hook, so a banner being unpinned already reports no
  // state and a repeated dispose() stops at the check above.
  disposed_ = true;
  loaded_ = false;
  onDispose();
}

void AudienceAd::deliver(double delay, const char* what, std::function<void(AudienceAd&)> call) {
  AdSimulation* s = sim();
  if (!s) return;
  // The scheduled call captures the ad itself, and liveness is tested when the call falls due, not
  // now. An ad disposed during the delay therefore stays silent.
  auto me = self<AudienceAd>();
  s->later(delay, what, [me, call = std::move(call)] {
    if (me->live()) call(*me);
  });
}

void AudienceAd::startLoad(std::function<void(AudienceAd&, bool, const std::string&)> done) {
  AdSimulation* s = sim();
  if (!s) return;
  if (disposed_) {
    record("load", {{"result", "disposed"}});
    return;
  }
  record("load");
  // Only the newest load may report. If load() is called twice before an answer, the generations
  // are 1 and 2; the first outcome finds loadGeneration_ at 2 and is dropped, whichever arrives
  // first.
  uint64_t generation = ++loadGeneration_;
  auto outcome = s->drawLoad(network(), format());
  // The outcome is drawn at the start and carried along by value; only its announcement waits for
  // the delay.
  deliver(outcome.delay, "audience load", [generation, outcome, done = std::move(done)](AudienceAd& ad) {
    if (generation == ad.loadGeneration_) done(ad, outcome.filled, outcome.failure);
  });
}

// --- banner
// ---------------------------------------------------------------------------------------------------

AudienceBannerView::AudienceBannerView(AdObjectKey, AdSimulation& sim, std::string placementId,
                                       AudienceAdSize)
    : AudienceAd(sim, AdFormat::Banner, std::move(placementId)) {}

void AudienceBannerView::load() {
  startLoad([](AudienceAd& ad, bool filled, const std::string& failure) {
    // The cast holds because startLoad() hands back the same ad it was called on.
    auto& view = static_cast<AudienceBannerView&>(ad);
    if (filled) {
      // Set before didLoad fires, so the handler can call show() straight away. A failed load
      // leaves loaded_ as it was.
      view.loaded_ = true;
      fire(view.didLoad, "audience banner didLoad");
    } else if (view.didFailWithError) {
      World::guard(nullptr, "audience banner didFailWithError", [&] { view.didFailWithError(failure); });
    }
  });
}

bool AudienceBannerView::show(AudienceBannerPosition position) {
  AdSimulation* s = sim();
  if (!s) return false;
  if (disposed_ || !loaded_) {
    record("show", {{"position", positionName(position)}, {"result", disposed_ ? "disposed" : "not loaded"}});
    return false;
  }
  record("show", {{"position", positionName(position)}});
  // Position and shown flag are set before pinning because bannerState() is built from them. Since
  // loaded_ stays true, calling show() again with another position moves the banner.
  position_ = position;
  shown_ = true;
  s->pinBanner(shared_from_this(), true);
  // The impression is reported once per view, however often it is shown or loaded again.
  if (!impressionLogged_) {
    impressionLogged_ = true;
    deliver(0, "audience banner impression", [](AudienceAd& ad) {
      fire(static_cast<AudienceBannerView&>(ad).willLogImpression, "audience banner willLogImpression");
    });
  }
  return true;
}

void AudienceBannerView::onDispose() {
  shown_ = false;
  // The simulation may already be gone when the game disposes its ad; then there is nothing to
  // unpin.
  if (AdSimulation* s = sim()) s->pinBanner(shared_from_this(), false);
}

std::optional<AdBannerState> AudienceBannerView::bannerState() const {
  // A loaded banner that has not been shown still returns a state, with shown_ false; only an
  // unloaded or disposed one returns none.
  if (disposed_ || !loaded_) return std::nullopt;
  return AdBannerState{AdNetworkId::Audience, unit(), anchorOf(position_), 0, 50, shown_};
}

// --- interstitial
// ---------------------------------------------------------------------------------------------

AudienceInterstitial::AudienceInterstitial(AdObjectKey, AdSimulation& sim, std::string placementId)
    : AudienceAd(sim, AdFormat::Interstitial, std::move(placementId)) {}

void AudienceInterstitial::load() {
  startLoad([](AudienceAd& ad, bool filled, const std::string& failure) {
    auto& me = static_cast<AudienceInterstitial&>(ad);
    if (filled) {
      me.loaded_ = true;
      fire(me.didLoad, "audience interstitial didLoad");
    } else if (me.didFailWithError) {
      World::guard(nullptr, "audience interstitial didFailWithError", [&] { me.didFailWithError(failure); });
    }
  });
}

bool AudienceInterstitial::isValid() const {
  // Becomes false again after a successful show, which uses up the load.
  return sim() && loaded_ && !disposed_;
}

bool AudienceInterstitial::show() {
  AdSimulation* s = sim();
  if (!s) return false;
  if (!isValid()) {
    record("show", {{"result", disposed_ ? "disposed" : "not loaded"}});
    return false;
  }
  auto me = self<AudienceInterstitial>();
  // The cover is opened under this ad's pointer, the same one onDispose() passes to dropCover().
  bool up = s->openCover(network(), format(), unit(), this, [me](bool) {
    // The game disposes the ad in didClose; then nothing more reaches it.
    if (!me->live()) return;
    fire(me->didClose, "audience interstitial didClose");
    // Asked again because didClose may have disposed the ad.
    if (me->live()) fire(me->activityDestroyed, "audience interstitial activityDestroyed");
  });
  if (!up) {
    record("show", {{"result", "another ad is on screen"}});
    return false;
  }
  record("show");
  // One load pays for one show. This comes after the refusal above, so an ad turned away by
  // another cover stays loaded and can be tried again.
  loaded_ = false;
  deliver(0, "audience interstitial impression", [](AudienceAd& ad) {
    fire(static_cast<AudienceInterstitial&>(ad).willLogImpression, "audience interstitial willLogImpression");
  });
  return true;
}

void AudienceInterstitial::onDispose() {
  if (AdSimulation* s = sim()) s->dropCover(this);
}

// --- rewarded video
// -------------------------------------------------------------------------------------------

AudienceRewardedVideo::AudienceRewardedVideo(AdObjectKey, AdSimulation& sim, std::string placementId)
    : AudienceAd(sim, AdFormat::Rewarded, std::move(placementId)) {}

void AudienceRewardedVideo::load() {
  startLoad([](AudienceAd& ad, bool filled, const std::string& failure) {
    auto& me = static_cast<AudienceRewardedVideo&>(ad);
    if (filled) {
      // As with the other kinds, the flag precedes the callback so that isValid() is already true
      // inside didLoad.
      me.loaded_ = true;
      fire(me.didLoad, "audience rewarded didLoad");
    } else if (me.didFailWithError) {
      World::guard(nullptr, "audience rewarded didFailWithError", [&] { me.didFailWithError(failure); });
    }
  });
}

bool AudienceRewardedVideo::isValid() const {
  return sim() && loaded_ && !disposed_;
}

bool AudienceRewardedVideo::show() {
  AdSimulation* s = sim();
  if (!s) return false;
  if (!isValid()) {
    record("show", {{"result", disposed_ ? "disposed" : "not loaded"}});
    return false;
  }
  auto me = self<AudienceRewardedVideo>();
  // The outcome comes first: didSucceed if watched to the end, otherwise didFail, followed by
  // didClose and activityDestroyed. Liveness is checked before each step, so a handler that
  // disposes the ad in didSucceed receives neither of the last two.
  bool up = s->openCover(network(), format(), unit(), this, [me](bool watched) {
    if (!me->live()) return;
    if (watched)
      fire(me->didSucceed, "audience rewarded didSucceed");
    else
      fire(me->didFail, "audience rewarded didFail");
    if (me->live()) fire(me->didClose, "audience rewarded didClose");
    if (me->live()) fire(me->activityDestroyed, "audience rewarded activityDestroyed");
  });
  if (!up) {
    record("show", {{"result", "another ad is on screen"}});
    return false;
  }
  record("show");
  // Cleared only after the cover opened; the game has to load again before the next show.
  loaded_ = false;
  deliver(0, "audience rewarded impression", [](AudienceAd& ad) {
    fire(static_cast<AudienceRewardedVideo&>(ad).willLogImpression, "audience rewarded willLogImpression");
  });
  return true;
}

void AudienceRewardedVideo::onDispose() {
  // Takes down this ad's cover if the game disposes it while it is on screen.
  if (AdSimulation* s = sim()) s->dropCover(this);
}

}  // namespace eng
