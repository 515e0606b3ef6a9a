/*
 * Takes the configured placements through None, Loading and Ready, and tells the registered
 * listeners how loads and shows went. Load answers, errors and starts are scheduled with the
 * simulation, and a finish comes from the cover's close callback or from fail(); all of them reach
 * the listeners through notify(). Full-screen ads and the banner share the placement states, but
 * the banner also has its own placement, position, loaded and visible fields, from which
 * bannerState() is put together on request.
 */
#include "engine/platform/ads/OrvidNetwork.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/platform/ads/AdSimulation.h"

namespace eng {

namespace {

const char* positionName(OrvidBannerPosition p) {
  switch (p) {
    case OrvidBannerPosition::TopLeft:
      return "top-left";
    case OrvidBannerPosition::TopCenter:
      return "top-center";
    case OrvidBannerPosition::TopRight:
      return "top-right";
    case OrvidBannerPosition::BottomLeft:
      return "bottom-left";
    case OrvidBannerPosition::BottomCenter:
      return "bottom-center";
    case OrvidBannerPosition::BottomRight:
      return "bottom-right";
    case OrvidBannerPosition::Center:
      return "center";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

// The centred positions map to the plain Top and Bottom anchors; a value outside the enumerators
// falls back to Bottom.
BannerAnchor anchorOf(OrvidBannerPosition p) {
  switch (p) {
    case OrvidBannerPosition::TopLeft:
      return BannerAnchor::TopLeft;
    case OrvidBannerPosition::TopCenter:
      return BannerAnchor::Top;
    case OrvidBannerPosition::TopRight:
      return BannerAnchor::TopRight;
    case OrvidBannerPosition::BottomLeft:
      return BannerAnchor::BottomLeft;
    case OrvidBannerPosition::BottomCenter:
      return BannerAnchor::Bottom;
    case OrvidBannerPosition::BottomRight:
      return BannerAnchor::BottomRight;
    case OrvidBannerPosition::Center:
      return BannerAnchor::Center;
  }
  return BannerAnchor::Bottom;
}

}  // namespace

const char* orvidShowResultName(OrvidShowResult result) {
  switch (result) {
    case OrvidShowResult::Failed:
      return "Failed";
    case OrvidShowResult::Skipped:
      return "Skipped";
    case OrvidShowResult::Finished:
      return "Finished";
  }
  return "?";
}

void OrvidNetwork::initialise(const std::string& gameId, bool testMode) {
  initialised_ = true;
  testMode_ = testMode;
  sim_.record("orvid", "initialise", "", gameId, {{"testMode", testMode ? "true" : "false"}});
  for (auto& [id, format] : sim_.config().orvidPlacements) {
    State& state = placements_[id];
    // Calling initialise() again starts loads only for placements that failed or were used up;
    // those loading or ready are left alone.
    if (state != State::None) continue;
    state = State::Loading;
    auto outcome = sim_.drawLoad(AdNetworkId::Orvid, format);
    // The network object lives as long as the simulation that delivers this.
    sim_.later(outcome.delay, "orvid load", [this, id = id, outcome] {
      // Looked up again by id when the answer arrives; only a placement still Loading takes it.
      State& s = placements_[id];
      if (s != State::Loading) return;
      if (outcome.filled) {
        // Set before the listeners run, so one that calls isReady() or show() from OnOrvidAdsReady
        // finds the placement ready.
        s = State::Ready;
        notify("OnOrvidAdsReady", [&](OrvidListener& l) { l.OnOrvidAdsReady(id); });
      } else {
        // Back to None, so the next initialise() tries this placement again.
        s = State::None;
        notify("OnOrvidAdsDidError", [&](OrvidListener& l) { l.OnOrvidAdsDidError(outcome.failure); });
      }
    });
  }
}

void OrvidNetwork::addListener(OrvidListener* listener) {
  if (!listener) return;
  // Removing first keeps the listener registered once; adding it again moves it to the end of the
  // calling order.
  removeListener(listener);
  Listener entry;
  // A component is held by handle only and its raw pointer stays null, so that notify() can tell
  // when it is gone.
  if (auto* component = dynamic_cast<Component*>(listener))
    entry.component = component;
  else
    entry.raw = listener;
  listeners_.push_back(entry);
  sim_.record("orvid", "listener", "", "");
}

void OrvidNetwork::removeListener(OrvidListener* listener) {
  std::erase_if(listeners_, [&](const Listener& l) {
    // Component entries are cast back to OrvidListener to be compared, since they store no raw
    // pointer.
    return l.raw == listener || (l.component && dynamic_cast<OrvidListener*>(l.component.get()) == listener);
  });
}

// Calls every listener in the order of registration. One added during the round is first called in
// the next.
void OrvidNetwork::notify(const char* what, const std::function<void(OrvidListener&)>& call) {
  // Listeners may add or remove listeners: go by a copy, and look each one up again.
  auto listeners = listeners_;
  for (auto& l : listeners) {
    // Fetched just before its turn, so a component destroyed by an earlier listener in the same
    // round is skipped.
    Component* component = l.component.get();
    OrvidListener* target = component ? dynamic_cast<OrvidListener*>(component) : l.raw;
    if (!target) continue;
    World::guard(component, what, [&] { call(*target); });
  }
}

// Reads the configuration, not the load states, so it also knows placements before initialise()
// has run.
std::optional<AdFormat> OrvidNetwork::formatOf(const std::string& placementId) const {
  auto& placements = sim_.config().orvidPlacements;
  auto it = placements.find(placementId);
  if (it == placements.end()) return std::nullopt;
  return it->second;
}

// A placement that never started loading has no entry and counts as not ready.
bool OrvidNetwork::isReady(const std::string& placementId) const {
  auto it = placements_.find(placementId);
  return it != placements_.end() && it->second == State::Ready;
}

// Listeners hear the error first and then a finish with Failed, both in one scheduled step and not
// from inside show().
void OrvidNetwork::fail(const std::string& placementId, std::string message) {
  sim_.later(0, "orvid show failed", [this, placementId, message = std::move(message)] {
    notify("OnOrvidAdsDidError", [&](OrvidListener& l) { l.OnOrvidAdsDidError(message); });
    notify("OnOrvidAdsDidFinish",
           [&](OrvidListener& l) { l.OnOrvidAdsDidFinish(placementId, OrvidShowResult::Failed); });
  });
}

// Checks the placement's kind, then its readiness, then whether the screen is free; the first
// check that fails is recorded and ends in fail().
void OrvidNetwork::show(const std::string& placementId) {
  auto format = formatOf(placementId);
  const char* formatName = format ? adFormatName(*format) : "";
  if (!format || *format == AdFormat::Banner) {
    sim_.record("orvid", "show", formatName, placementId,
                {{"result", format ? "a banner" : "no such placement"}});
    return fail(placementId, format ? str("Placement '", placementId, "' is a banner")
                                    : str("Placement '", placementId, "' does not exist"));
  }
  if (!isReady(placementId)) {
    sim_.record("orvid", "show", formatName, placementId, {{"result", "not ready"}});
    return fail(placementId, str("Placement '", placementId, "' is not ready"));
  }
  bool up = sim_.openCover(AdNetworkId::Orvid, *format, placementId, this, [this, placementId](bool watched) {
    // Runs when the cover closes: watched gives Finished, anything else Skipped.
    OrvidShowResult result = watched ? OrvidShowResult::Finished : OrvidShowResult::Skipped;
    notify("OnOrvidAdsDidFinish", [&](OrvidListener& l) { l.OnOrvidAdsDidFinish(placementId, result); });
  });
  if (!up) {
    sim_.record("orvid", "show", formatName, placementId, {{"result", "another ad is on screen"}});
    return fail(placementId, "Another ad is on screen");
  }
  sim_.record("orvid", "show", formatName, placementId);
  // Used up only once the cover is open, so a show refused because of another ad leaves the
  // placement ready for a later try.
  placements_[placementId] = State::None;
  sim_.later(0, "orvid start", [this, placementId] {
    notify("OnOrvidAdsDidStart", [&](OrvidListener& l) { l.OnOrvidAdsDidStart(placementId); });
  });
}

// Also moves a banner already shown, because bannerState() reads the position each time.
void OrvidNetwork::setBannerPosition(OrvidBannerPosition position) {
  bannerPosition_ = position;
  sim_.record("orvid", "position", "banner", "", {{"position", positionName(position)}});
}

void OrvidNetwork::showBanner(const std::string& placementId) {
  auto format = formatOf(placementId);
  // An unknown placement has an empty format, which differs from Banner and so lands here too.
  // Asking for a configured video placement "video" gives "Banner placement 'video' is not a
  // banner". Unlike fail(), this path sends no finish.
  if (format != AdFormat::Banner || !isReady(placementId)) {
    const char* why = !format                      ? "no such placement"
                      : format != AdFormat::Banner ? "not a banner"
                                                   : "not ready";
    sim_.record("orvid", "show", "banner", placementId, {{"result", why}});
    std::string message = str("Banner placement '", placementId, "' is ", why);
    sim_.later(0, "orvid banner error", [this, message] {
      notify("OnOrvidAdsDidError", [&](OrvidListener& l) { l.OnOrvidAdsDidError(message); });
    });
    return;
  }
  sim_.record("orvid", "show", "banner", placementId, {{"position", positionName(bannerPosition_)}});
  // There is one banner, so showing a second placement replaces the first. The placement stays
  // Ready and can be shown again after hideBanner().
  bannerPlacement_ = placementId;
  bannerLoaded_ = true;
  bannerVisible_ = true;
}

// Without destroy the banner stays loaded, and bannerState() still returns it, marked as not
// visible.
void OrvidNetwork::hideBanner(bool destroy) {
  sim_.record("orvid", "hide", "banner", bannerPlacement_, {{"destroy", destroy ? "true" : "false"}});
  bannerVisible_ = false;
  if (destroy) bannerLoaded_ = false;
}

std::optional<AdBannerState> OrvidNetwork::bannerState() const {
  if (!bannerLoaded_) return std::nullopt;
  return AdBannerState{AdNetworkId::Orvid, bannerPlacement_, anchorOf(bannerPosition_), 320, 50,
                       bannerVisible_};
}

void OrvidNetwork::setMetaData(const OrvidMetaData& metaData) {
  sim_.record("orvid", "metadata", "", metaData.category(), metaData.entries());
}

}  // namespace eng
