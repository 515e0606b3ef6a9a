#pragma once
// AdSimulation: the simulated ad networks and player services of one world. It owns the five networks
// (reached with admob(), audience(), appLovin(), chartboost(), orvid()), the review and analytics services,
// the record of every call the game made, and what covers the screen.
//
// Timing contract: nothing a network reports reaches the game inside the call that caused it. Answers
// (loaded, failed, opened, closed, rewarded, ready ...) are delivered at the end of a frame, at least
// kMinFrames frames after the request and after the configured delay in unscaled seconds, so ads still
// load and close while the game stands at time scale 0. Each delivery runs inside the fault guard.
//
// A shown interstitial or rewarded ad covers the game until it closes by itself (after its showSeconds,
// unscaled) or the player closes it (closeCover()); one full-screen ad at a time. While it is up, and while
// the in-app review sheet is open, coverReason() is non-empty and clicks on game widgets are refused.
//
// The networks do not insist on being initialised before they load; the records show whether the game
// initialised them, and with what.
//
// Ad objects the game creates (banner views, interstitials ...) belong to the world that made them:
// once that world has ended every call on them does nothing and reports "not loaded".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/RandomStream.h"
#include "engine/platform/ads/AdSimConfig.h"
#include "engine/platform/ads/AdTypes.h"

namespace eng {

class AdObject;
class AdmobNetwork;
class AdmobNativeAd;
class AudienceNetwork;
class AppLovinNetwork;
class ChartboostNetwork;
class OrvidNetwork;
class ReviewService;
class AnalyticsService;

class AdSimulation : public System {
 public:
  static constexpr uint64_t kMinFrames = 2;

  AdSimulation(World& world, AdSimConfig config);
  ~AdSimulation() override;

  // The simulation of the current world (every world has one).
  static AdSimulation& current();

  AdmobNetwork& admob() { return *admob_; }
  AudienceNetwork& audience() { return *audience_; }
  AppLovinNetwork& appLovin() { return *appLovin_; }
  ChartboostNetwork& chartboost() { return *chartboost_; }
  OrvidNetwork& orvid() { return *orvid_; }
  ReviewService& review() { return *review_; }
  AnalyticsService& analytics() { return *analytics_; }

  const AdSimConfig& config() const { return config_; }
  // Replaces the behaviour for the requests that follow (tests, the runner).
  void setConfig(AdSimConfig config) { config_ = std::move(config); }

  // --- what the game did ---
  const std::vector<AdRecord>& records() const { return records_; }
  void clearRecords() { records_.clear(); }

  // --- what covers the screen (read-only snapshots for the window and tests) ---
  std::optional<AdCoverState> cover() const;
  bool fullScreenAdShowing() const { return cover_.has_value(); }
  // The player's close control on the full-screen ad. An ad closed before its time is up counts as not
  // watched to the end (no reward).
  void closeCover();
  // Every banner view that exists and has loaded, shown or not; the Orvid banner while it is loaded.
  std::vector<AdBannerState> banners() const;
  std::optional<ReviewOverlayState> reviewOverlay() const;
  void closeReview();
  // Why a click on a game widget is refused right now ("covered by a full-screen ad (admob interstitial)");
  // empty when it is not. Installed as the UI system's input blocker.
  std::string coverReason() const;
  // The last native ad that was delivered to the game, if any.
  std::shared_ptr<const AdmobNativeAd> latestNativeAd() const { return latestNative_.lock(); }

  // --- for the networks and services ---
  World& world() { return world_; }
  uint64_t serial() const { return serial_; }
  void record(std::string network, std::string action, std::string format, std::string unit,
              std::vector<std::pair<std::string, std::string>> details = {});
  // Draws whether an event of probability p happens, from the simulation's own stream: an ad that loads
  // or fails never shifts the game's random sequence, so a seeded level plays the same whatever the ads
  // did. Certain outcomes (0 or 1) draw nothing.
  bool chance(float probability);
  // The stream the draws come from, seeded from the world's seed (a replay carries it over).
  RandomStream::State randomState() const { return random_.save(); }
  void restoreRandom(const RandomStream::State& state) { random_.restore(state); }
  struct LoadOutcome {
    bool filled = true;
    double delay = 0;
    std::string failure;
  };
  LoadOutcome drawLoad(AdNetworkId network, AdFormat format);
  // Runs `deliver` at the end of a frame at least kMinFrames frames and `delay` unscaled seconds from now.
  void later(double delay, std::string what, std::function<void()> deliver);
  // Puts a full-screen ad up. Returns false (and does nothing) while another one covers the screen.
  // `onClosed(watchedToTheEnd)` is delivered like any event once the ad is gone.
  bool openCover(AdNetworkId network, AdFormat format, std::string unit, const void* owner,
                 std::function<void(bool)> onClosed);
  // Takes the owner's ad off the screen without any event (the ad object was destroyed).
  void dropCover(const void* owner);
  // Banner views report their state through AdObject::bannerState(). A visible banner is kept alive by
  // the simulation, as a device keeps showing a banner whose view the game forgot to destroy.
  void trackBanner(const std::shared_ptr<AdObject>& banner);
  void pinBanner(const std::shared_ptr<AdObject>& banner, bool onScreen);
  bool openReview(std::function<void()> onClosed);
  void setLatestNativeAd(std::weak_ptr<const AdmobNativeAd> ad) { latestNative_ = std::move(ad); }

  void endOfFrame() override;

 private:
  struct Pending {
    double due;
    uint64_t notBefore;
    uint64_t seq;
    std::string what;
    std::function<void()> deliver;
  };
  struct Cover {
    AdNetworkId network;
    AdFormat format;
    std::string unit;
    const void* owner;
    double opened;
    double duration;
    std::function<void(bool)> onClosed;
  };
  struct Sheet {
    double opened;
    double duration;
    std::function<void()> onClosed;
  };

  void closeCoverNow(bool watchedToTheEnd);
  void closeReviewNow();
  void deliverDue();

  World& world_;
  uint64_t serial_;
  AdSimConfig config_;
  RandomStream random_;
  std::vector<AdRecord> records_;
  std::vector<Pending> pending_;
  uint64_t nextSeq_ = 1;
  std::optional<Cover> cover_;
  std::optional<Sheet> sheet_;
  std::vector<std::weak_ptr<AdObject>> banners_;
  std::vector<std::shared_ptr<AdObject>> pinned_;
  std::weak_ptr<const AdmobNativeAd> latestNative_;

  std::unique_ptr<AdmobNetwork> admob_;
  std::unique_ptr<AudienceNetwork> audience_;
  std::unique_ptr<AppLovinNetwork> appLovin_;
  std::unique_ptr<ChartboostNetwork> chartboost_;
  std::unique_ptr<OrvidNetwork> orvid_;
  std::unique_ptr<ReviewService> review_;
  std::unique_ptr<AnalyticsService> analytics_;
};

}  // namespace eng
