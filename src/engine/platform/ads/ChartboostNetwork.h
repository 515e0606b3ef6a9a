#pragma once
// The simulated Chartboost network: interstitials cached and shown by location. With automatic caching
// on, the next interstitial of a location is cached as soon as the shown one closes. Chartboost reports
// nothing the game listens to; its state is read through hasInterstitial().
#include <map>
#include <string>

namespace eng {

class AdSimulation;

enum class ChartboostGdprConsent { Behavioral, NonBehavioral };
enum class ChartboostCcpaConsent { OptInSale, OptOutSale };

class ChartboostNetwork {
 public:
  static constexpr const char* kDefaultLocation = "Default";

  explicit ChartboostNetwork(AdSimulation& sim) : sim_(sim) {}

  void start(const std::string& appId, const std::string& appSignature);
  bool started() const { return started_; }

  void cacheInterstitial(const std::string& location = kDefaultLocation);
  bool hasInterstitial(const std::string& location = kDefaultLocation) const;
  // Shows the cached interstitial of the location; does nothing when none is cached.
  void showInterstitial(const std::string& location = kDefaultLocation);
  void setAutoCache(bool on);
  bool autoCache() const { return autoCache_; }

  void addDataUseConsent(ChartboostGdprConsent consent);
  void addDataUseConsent(ChartboostCcpaConsent consent);

 private:
  enum class State { None, Loading, Ready };

  AdSimulation& sim_;
  bool started_ = false;
  bool autoCache_ = false;
  std::map<std::string, State, std::less<>> locations_;
};

}  // namespace eng
