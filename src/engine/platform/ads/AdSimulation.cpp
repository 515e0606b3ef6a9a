/*
 * Turns requests to the simulated networks into answers that reach the game at a later frame end.
 * drawLoad() decides an outcome and later() queues a callback in pending_; endOfFrame() first
 * closes a cover or review sheet whose time has run out, then runs the callbacks that are due.
 * Cover and sheet have one slot each, and closing either moves its callback into the same queue,
 * so the slot is already empty when the callback runs. Timers here read the world's unscaled time.
 */
#include "engine/platform/ads/AdSimulation.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Str.h"
#include "engine/platform/ads/AdObject.h"
#include "engine/platform/ads/AdmobNetwork.h"
#include "engine/platform/ads/AnalyticsService.h"
#include "engine/platform/ads/AppLovinNetwork.h"
#include "engine/platform/ads/AudienceNetwork.h"
#include "engine/platform/ads/ChartboostNetwork.h"
#include "engine/platform/ads/OrvidNetwork.h"
#include "engine/platform/ads/ReviewService.h"

namespace eng {

namespace {
// Tells one world's simulation from the next, so that ad objects kept past their world go quiet.
uint64_t g_nextSerial = 1;
// Sums of 1/60 s frame times miss exact values by rounding; a timer ends on the frame it was meant to.
constexpr double kTimeEpsilon = 1e-6;
// Mixed into the world's seed so that the ads' stream is not the game's sequence over again.
constexpr uint64_t kStreamSalt = 0xad5e1ec7ed0ff1ceull;
}  // namespace

AdSimulation::AdSimulation(World& world, AdSimConfig config)
    : world_(world),
      serial_(g_nextSerial++),
      config_(std::move(config)),
      random_(world.config().seed ^ kStreamSalt) {
  // The services receive *this once the other members are built. They are also declared last in
  // the class, so they are destroyed first, while records_ and pending_ still exist.
  admob_ = std::make_unique<AdmobNetwork>(*this);
  audience_ = std::make_unique<AudienceNetwork>(*this);
  appLovin_ = std::make_unique<AppLovinNetwork>(*this);
  chartboost_ = std::make_unique<ChartboostNetwork>(*this);
  orvid_ = std::make_unique<OrvidNetwork>(*this);
  review_ = std::make_unique<ReviewService>(*this);
  analytics_ = std::make_unique<AnalyticsService>(*this);
}

// Defined here because the header only forward-declares the network and service types, and
// unique_ptr needs the complete type to delete them.
AdSimulation::~AdSimulation() = default;

AdSimulation& AdSimulation::current() {
  return World::current().system<AdSimulation>();
}

// --- records and draws
// ----------------------------------------------------------------------------------------

void AdSimulation::record(std::string network, std::string action, std::string format, std::string unit,
                          std::vector<std::pair<std::string, std::string>> details) {
  records_.push_back(AdRecord{world_.frameCount(), std::move(network), std::move(action), std::move(format),
                              std::move(unit), std::move(details)});
}

bool AdSimulation::chance(float probability) {
  if (probability <= 0.0f) return false;
  if (probability >= 1.0f) return true;
  // The draw can be exactly 1, and the strict comparison makes a draw equal to the probability a
  // miss: at 0.8, 0.79 succeeds and 0.8 does not.
  return random_.value() < probability;
}

AdSimulation::LoadOutcome AdSimulation::drawLoad(AdNetworkId network, AdFormat format) {
  const AdBehaviour& b = config_.behaviour(network, format);
  // The delay and failure text are copied, so a later setConfig() does not change an outcome
  // already drawn. The failure text is filled in even when the load succeeds.
  return LoadOutcome{chance(b.fill), b.loadDelay, b.failure};
}

// --- delivery
// -------------------------------------------------------------------------------------------------

void AdSimulation::later(double delay, std::string what, std::function<void()> deliver) {
  // Both limits must pass. A call at 10.0 s in frame 100 with delay 0.5 waits for 10.5 s and for
  // frame 102; with delay 0, or a negative one, only the frame limit holds it back.
  pending_.push_back(Pending{world_.unscaledTime() + std::max(0.0, delay), world_.frameCount() + kMinFrames,
                             nextSeq_++, std::move(what), std::move(deliver)});
}

void AdSimulation::deliverDue() {
  double now = world_.unscaledTime() + kTimeEpsilon;
  uint64_t frame = world_.frameCount();
  std::vector<Pending> due;
  // Entries that must still wait move to the front, and the due ones behind `keep` are taken out
  // before any callback runs.
  auto keep = std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) {
    return !(p.due <= now && p.notBefore <= frame);
  });
  std::move(keep, pending_.end(), std::back_inserter(due));
  pending_.erase(keep, pending_.end());
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    // Entries queued in the same frame with the same delay share a due time; seq then keeps them
    // in request order, which std::sort alone would not.
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  // Whatever a delivery asks for lands in pending_ for a later frame; `due` is ours alone.
  for (auto& p : due) World::guard(nullptr, p.what, p.deliver);
}

void AdSimulation::endOfFrame() {
  double now = world_.unscaledTime() + kTimeEpsilon;
  // An ad opened at 10 s for 3 s closes at the first frame end at or after 13 s. Its callback is
  // queued with the usual minimum of frames, so the deliverDue() below does not run it yet.
  if (cover_ && now >= cover_->opened + cover_->duration) closeCoverNow(true);
  if (sheet_ && now >= sheet_->opened + sheet_->duration) closeReviewNow();
  deliverDue();
  // Drop banner views the game no longer holds and the screen does not show.
  std::erase_if(banners_, [](const std::weak_ptr<AdObject>& b) { return b.expired(); });
}

// --- the screen
// -----------------------------------------------------------------------------------------------

bool AdSimulation::openCover(AdNetworkId network, AdFormat format, std::string unit, const void* owner,
                             std::function<void(bool)> onClosed) {
  // On refusal onClosed is discarded without being called. An open review sheet does not prevent
  // an ad from opening.
  if (cover_) return false;
  cover_ = Cover{network,
                 format,
                 std::move(unit),
                 owner,
                 world_.unscaledTime(),
                 config_.behaviour(network, format).showSeconds,
                 std::move(onClosed)};
  return true;
}

void AdSimulation::closeCoverNow(bool watchedToTheEnd) {
  if (!cover_) return;
  // The callback and the label must be taken before reset(), which destroys the Cover they come
  // from.
  auto onClosed = std::move(cover_->onClosed);
  std::string what = str(adNetworkName(cover_->network), " ", adFormatName(cover_->format), " closed");
  cover_.reset();
  if (onClosed) later(0, std::move(what), [onClosed, watchedToTheEnd] { onClosed(watchedToTheEnd); });
}

void AdSimulation::closeCover() {
  if (!cover_) return;
  // An ad of 3 s opened at 10 s and closed at 12 s counts as not watched. Only this path writes a
  // "close" record; an ad that times out in endOfFrame() leaves none.
  bool watched = world_.unscaledTime() + kTimeEpsilon >= cover_->opened + cover_->duration;
  record(adNetworkName(cover_->network), "close", adFormatName(cover_->format), cover_->unit,
         {{"watched", watched ? "yes" : "no"}});
  closeCoverNow(watched);
}

void AdSimulation::dropCover(const void* owner) {
  // The owner is only compared, never dereferenced, so an object under destruction may pass
  // itself. A close callback already queued is not withdrawn.
  if (cover_ && cover_->owner == owner) cover_.reset();
}

std::optional<AdCoverState> AdSimulation::cover() const {
  if (!cover_) return std::nullopt;
  double left = cover_->opened + cover_->duration - world_.unscaledTime();
  // Time may pass the end before endOfFrame() closes the ad, hence the floor at 0.
  return AdCoverState{cover_->network, cover_->format, cover_->unit, std::max(0.0, left)};
}

void AdSimulation::trackBanner(const std::shared_ptr<AdObject>& banner) {
  // Held weakly, so tracking does not prolong a banner's life; pinned_ does that.
  banners_.push_back(banner);
}

void AdSimulation::pinBanner(const std::shared_ptr<AdObject>& banner, bool onScreen) {
  auto it = std::find(pinned_.begin(), pinned_.end(), banner);
  // A banner is pinned at most once, so repeated calls are harmless and a single unpin releases
  // it.
  if (onScreen && it == pinned_.end()) pinned_.push_back(banner);
  if (!onScreen && it != pinned_.end()) pinned_.erase(it);
}

std::vector<AdBannerState> AdSimulation::banners() const {
  std::vector<AdBannerState> out;
  // Views that died since the last frame end are still listed here, so lock() can fail.
  for (auto& weak : banners_)
    if (auto b = weak.lock())
      if (auto state = b->bannerState()) out.push_back(*state);
  if (auto orvid = orvid_->bannerState()) out.push_back(*orvid);
  return out;
}

bool AdSimulation::openReview(std::function<void()> onClosed) {
  if (sheet_) return false;
  sheet_ = Sheet{world_.unscaledTime(), config_.review.showSeconds, std::move(onClosed)};
  return true;
}

void AdSimulation::closeReviewNow() {
  if (!sheet_) return;
  auto onClosed = std::move(sheet_->onClosed);
  sheet_.reset();
  if (onClosed) later(0, "review closed", std::move(onClosed));
}

void AdSimulation::closeReview() {
  if (!sheet_) return;
  record("review", "close", "", "");
  closeReviewNow();
}

std::optional<ReviewOverlayState> AdSimulation::reviewOverlay() const {
  if (!sheet_) return std::nullopt;
  return ReviewOverlayState{std::max(0.0, sheet_->opened + sheet_->duration - world_.unscaledTime())};
}

std::string AdSimulation::coverReason() const {
  // Phrased to follow "button P is ..." in the UI system's refusals.
  if (cover_)
    return str("covered by a full-screen ad (", adNetworkName(cover_->network), " ",
               adFormatName(cover_->format), ")");
  if (sheet_) return "covered by the in-app review sheet";
  return {};
}

}  // namespace eng
