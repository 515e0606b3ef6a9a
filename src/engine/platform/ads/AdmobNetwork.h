#pragma once
// The simulated AdMob network. The game creates one object per request (a banner view, an interstitial,
// a rewarded ad, a native ad loader), subscribes handlers to that object's events and loads it with a
// request that may carry extras ("npa" = "1" asks for non-personalised ads). Each handler receives the
// sender and the event's data. An object the game replaces keeps delivering to its own handlers, which
// then simply no longer matter to the game.
//
//   auto ad = sim.admob().createInterstitial(unit);
//   ad->onAdLoaded.subscribe([](AdObject&, const AdmobEventArgs&) { ... });
//   ad->load(AdmobRequest().addExtra("npa", "1"));
//   ...  if (ad->isLoaded()) ad->show();
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/platform/ads/AdObject.h"

namespace eng {

class SceneObject;
class AdmobBannerView;
class AdmobInterstitial;
class AdmobRewardedAd;
class AdmobNativeAdLoader;
class AdmobNativeAd;

struct AdmobEventArgs {};
struct AdmobErrorArgs {
  std::string message;
};
struct AdmobReward {
  std::string type;
  double amount = 0;
};
struct AdmobNativeAdArgs {
  std::shared_ptr<AdmobNativeAd> nativeAd;
};

// One event of an ad object: any number of handlers, called in subscription order, each in the fault
// guard (a failing handler is logged and the others still run).
template <class Data>
class AdmobSignal {
 public:
  using Handler = std::function<void(AdObject& sender, const Data& data)>;
  void subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
  std::size_t handlerCount() const { return handlers_.size(); }
  void raise(AdObject& sender, const Data& data, const char* what) const {
    auto handlers = handlers_;  // a handler may subscribe more
    for (auto& h : handlers) World::guard(nullptr, what, [&] { h(sender, data); });
  }

 private:
  std::vector<Handler> handlers_;
};

class AdmobRequest {
 public:
  AdmobRequest& addExtra(std::string key, std::string value) {
    extras_.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }

 private:
  std::vector<std::pair<std::string, std::string>> extras_;
};

struct AdmobAdSize {
  int width = 320;
  int height = 50;
  static constexpr AdmobAdSize banner() { return {320, 50}; }
};

enum class AdmobAdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

class AdmobNetwork {
 public:
  // The network's published test ad units; a request for one of these is recorded like any other.
  static constexpr const char* kTestBannerUnit = "admob-test/banner";
  static constexpr const char* kTestInterstitialUnit = "admob-test/interstitial";
  static constexpr const char* kTestRewardedUnit = "admob-test/rewarded";
  static constexpr const char* kTestNativeUnit = "admob-test/native";

  explicit AdmobNetwork(AdSimulation& sim) : sim_(sim) {}

  void initialise(const std::string& appId);
  bool initialised() const { return initialised_; }

  std::shared_ptr<AdmobBannerView> createBannerView(std::string unitId, AdmobAdSize size,
                                                    AdmobAdPosition position);
  std::shared_ptr<AdmobInterstitial> createInterstitial(std::string unitId);
  std::shared_ptr<AdmobRewardedAd> createRewardedAd(std::string unitId);
  std::shared_ptr<AdmobNativeAdLoader> createNativeAdLoader(std::string unitId);

 private:
  AdSimulation& sim_;
  bool initialised_ = false;
};

// A banner: shown means it appears as soon as it has loaded; hidden keeps it loaded but off the screen.
class AdmobBannerView : public AdObject {
 public:
  AdmobBannerView(AdObjectKey, AdSimulation& sim, std::string unit, AdmobAdSize size,
                  AdmobAdPosition position);

  void load(const AdmobRequest& request);
  void show();
  void hide();
  // Takes the banner off the screen for good; it delivers nothing afterwards. Harmless twice.
  void destroy();

  AdmobAdSize size() const { return size_; }
  AdmobAdPosition position() const { return position_; }
  bool isDestroyed() const { return destroyed_; }
  std::optional<AdBannerState> bannerState() const override;

  AdmobSignal<AdmobEventArgs> onAdLoaded;
  AdmobSignal<AdmobErrorArgs> onAdFailedToLoad;
  AdmobSignal<AdmobEventArgs> onAdOpening;
  AdmobSignal<AdmobEventArgs> onAdClosed;
  AdmobSignal<AdmobEventArgs> onAdLeavingApplication;

 private:
  void updatePin();

  AdmobAdSize size_;
  AdmobAdPosition position_;
  bool loaded_ = false;
  bool shown_ = false;
  bool destroyed_ = false;
  uint64_t loadGeneration_ = 0;
};

// A full-screen ad that is shown once per load.
class AdmobInterstitial : public AdObject {
 public:
  AdmobInterstitial(AdObjectKey, AdSimulation& sim, std::string unit);

  void load(const AdmobRequest& request);
  bool isLoaded() const;
  // Shows the loaded ad (opening now, closed when it goes); does nothing when none is loaded or another
  // full-screen ad is up.
  void show();
  void destroy();

  AdmobSignal<AdmobEventArgs> onAdLoaded;
  AdmobSignal<AdmobErrorArgs> onAdFailedToLoad;
  AdmobSignal<AdmobEventArgs> onAdOpening;
  AdmobSignal<AdmobEventArgs> onAdClosed;
  AdmobSignal<AdmobEventArgs> onAdLeavingApplication;

 private:
  bool loaded_ = false;
  bool destroyed_ = false;
  uint64_t loadGeneration_ = 0;
};

// A full-screen ad that rewards the player who watches it to the end: the reward comes before closed.
// Showing one that is not loaded reports failed to show.
class AdmobRewardedAd : public AdObject {
 public:
  static constexpr const char* kRewardType = "coins";
  static constexpr double kRewardAmount = 10.0;

  AdmobRewardedAd(AdObjectKey, AdSimulation& sim, std::string unit);

  void load(const AdmobRequest& request);
  bool isLoaded() const;
  void show();

  AdmobSignal<AdmobEventArgs> onAdLoaded;
  AdmobSignal<AdmobErrorArgs> onAdFailedToLoad;
  AdmobSignal<AdmobEventArgs> onAdOpening;
  AdmobSignal<AdmobErrorArgs> onAdFailedToShow;
  AdmobSignal<AdmobReward> onUserEarnedReward;
  AdmobSignal<AdmobEventArgs> onAdClosed;

 private:
  bool loaded_ = false;
  uint64_t loadGeneration_ = 0;
};

// An image of a native ad. It has no texture file: show it as a plain box of `color` (a UiImage with no
// texture); `name` tells the images apart.
struct AdImage {
  std::string name;
  int width = 0;
  int height = 0;
  Color color;
};

// A native ad's assets, and which scene objects the game shows them on.
class AdmobNativeAd {
 public:
  enum class Part { Icon, AdChoicesLogo, Headline, CallToAction, Advertiser };

  AdmobNativeAd(AdObjectKey, std::string unit);

  const AdImage& iconImage() const { return icon_; }
  const AdImage& adChoicesLogoImage() const { return adChoices_; }
  const std::string& headlineText() const { return headline_; }
  const std::string& callToActionText() const { return callToAction_; }
  const std::string& advertiserText() const { return advertiser_; }

  // Each returns false (and registers nothing) for a null object.
  bool registerIconImageObject(SceneObject* object) { return registerPart(Part::Icon, object); }
  bool registerAdChoicesLogoObject(SceneObject* object) { return registerPart(Part::AdChoicesLogo, object); }
  bool registerHeadlineTextObject(SceneObject* object) { return registerPart(Part::Headline, object); }
  bool registerCallToActionTextObject(SceneObject* object) {
    return registerPart(Part::CallToAction, object);
  }
  bool registerAdvertiserTextObject(SceneObject* object) { return registerPart(Part::Advertiser, object); }
  // The object registered for a part; null when none is, or it is gone.
  SceneObject* registeredObject(Part part) const;
  const std::string& unit() const { return unit_; }

 private:
  bool registerPart(Part part, SceneObject* object);

  std::string unit_;
  AdImage icon_;
  AdImage adChoices_;
  std::string headline_;
  std::string callToAction_;
  std::string advertiser_;
  Ref<SceneObject> parts_[5];
};

class AdmobNativeAdLoader : public AdObject {
 public:
  AdmobNativeAdLoader(AdObjectKey, AdSimulation& sim, std::string unit);

  // Each load that fills delivers a fresh native ad.
  void load(const AdmobRequest& request);

  AdmobSignal<AdmobNativeAdArgs> onNativeAdLoaded;
  AdmobSignal<AdmobErrorArgs> onAdFailedToLoad;
};

}  // namespace eng
