#pragma once
// The simulated Audience Network. Ad objects carry one callback per event, set by the game before it
// loads them; an unset callback is skipped. An object registered with a scene object delivers only
// while that object exists. A disposed object delivers nothing more, and disposing it again does no
// harm.
//
//   auto ad = sim.audience().createInterstitial(placement);
//   ad->registerWith(managerObject);
//   ad->didLoad = [] { ... };
//   ad->load();
//   ...  if (ad->isValid()) ad->show();
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/ads/AdObject.h"

namespace eng {

class SceneObject;
class AudienceBannerView;
class AudienceInterstitial;
class AudienceRewardedVideo;

enum class AudienceAdSize { Banner50 };  // the standard banner: the screen's width, 50 high
enum class AudienceBannerPosition { Custom, Top, Bottom };

class AudienceNetwork {
 public:
  explicit AudienceNetwork(AdSimulation& sim) : sim_(sim) {}

  void initialise();
  bool initialised() const { return initialised_; }

  std::shared_ptr<AudienceBannerView> createBannerView(std::string placementId, AudienceAdSize size);
  std::shared_ptr<AudienceInterstitial> createInterstitial(std::string placementId);
  std::shared_ptr<AudienceRewardedVideo> createRewardedVideo(std::string placementId);

 private:
  AdSimulation& sim_;
  bool initialised_ = false;
};

// What the three Audience Network ad kinds share: registration, disposal and guarded callbacks.
class AudienceAd : public AdObject {
 public:
  // Ties the ad to a scene object: callbacks stop when that object is destroyed.
  void registerWith(SceneObject& owner);
  void dispose();
  bool isDisposed() const { return disposed_; }

 protected:
  AudienceAd(AdSimulation& sim, AdFormat format, std::string placementId);
  // Runs a callback later, unless the ad is disposed or its owner gone by then.
  void deliver(double delay, const char* what, std::function<void(AudienceAd&)> call);
  // Starts a load; `done(filled, failure)` runs when it answers.
  void startLoad(std::function<void(AudienceAd&, bool filled, const std::string& failure)> done);
  virtual void onDispose() {}
  // Not disposed, and its owner (if it was registered with one) still exists.
  bool live() const { return !disposed_ && !ownerGone(); }

  bool loaded_ = false;
  bool disposed_ = false;

 private:
  bool ownerGone() const;
  Ref<SceneObject> owner_;
  bool registered_ = false;
  uint64_t loadGeneration_ = 0;
};

class AudienceBannerView : public AudienceAd {
 public:
  AudienceBannerView(AdObjectKey, AdSimulation& sim, std::string placementId, AudienceAdSize size);

  void load();
  // Puts the loaded banner on the screen; false when it has not loaded (or is disposed).
  bool show(AudienceBannerPosition position);
  std::optional<AdBannerState> bannerState() const override;

  std::function<void()> didLoad;
  std::function<void(const std::string& error)> didFailWithError;
  std::function<void()> willLogImpression;
  std::function<void()> didClick;

 private:
  void onDispose() override;

  AudienceBannerPosition position_ = AudienceBannerPosition::Top;
  bool shown_ = false;
  bool impressionLogged_ = false;
};

class AudienceInterstitial : public AudienceAd {
 public:
  AudienceInterstitial(AdObjectKey, AdSimulation& sim, std::string placementId);

  void load();
  // Loaded, not yet shown and not disposed.
  bool isValid() const;
  // Shows the ad; false when it is not valid or another full-screen ad is up.
  bool show();

  std::function<void()> didLoad;
  std::function<void(const std::string& error)> didFailWithError;
  std::function<void()> willLogImpression;
  std::function<void()> didClick;
  std::function<void()> didClose;
  // The ad's screen went away; after a close this follows didClose.
  std::function<void()> activityDestroyed;

 private:
  void onDispose() override;
};

// Watched to the end, the server validates the reward (didSucceed); closed early, it does not (didFail).
// Either comes before didClose.
class AudienceRewardedVideo : public AudienceAd {
 public:
  AudienceRewardedVideo(AdObjectKey, AdSimulation& sim, std::string placementId);

  void load();
  bool isValid() const;
  bool show();

  std::function<void()> didLoad;
  std::function<void(const std::string& error)> didFailWithError;
  std::function<void()> willLogImpression;
  std::function<void()> didClick;
  std::function<void()> didSucceed;
  std::function<void()> didFail;
  std::function<void()> didClose;
  std::function<void()> activityDestroyed;

 private:
  void onDispose() override;
};

}  // namespace eng
