/*
 * Keeps one state per location, which goes from None through Loading to Ready and back to None
 * once its interstitial is shown. Caching draws the outcome at the start but applies it only after
 * the simulated delay. Showing needs a Ready location and opens a cover whose close callback can
 * start the next load. Refused cache and show calls change no state and are recorded with the
 * reason.
 */
#include "engine/platform/ads/ChartboostNetwork.h"

#include "engine/platform/ads/AdSimulation.h"

namespace eng {

void ChartboostNetwork::start(const std::string& appId, const std::string& appSignature) {
  started_ = true;
  sim_.record("chartboost", "start", "", "", {{"appId", appId}, {"signature", appSignature}});
}

void ChartboostNetwork::setAutoCache(bool on) {
  autoCache_ = on;
  sim_.record("chartboost", "autocache", "", "", {{"on", on ? "true" : "false"}});
}

void ChartboostNetwork::addDataUseConsent(ChartboostGdprConsent consent) {
  sim_.record("chartboost", "consent", "", "",
              {{"gdpr", consent == ChartboostGdprConsent::Behavioral ? "behavioral" : "non-behavioral"}});
}

void ChartboostNetwork::addDataUseConsent(ChartboostCcpaConsent consent) {
  sim_.record("chartboost", "consent", "", "",
              {{"ccpa", consent == ChartboostCcpaConsent::OptInSale ? "opt-in-sale" : "opt-out-sale"}});
}

bool ChartboostNetwork::hasInterstitial(const std::string& location) const {
  auto it = locations_.find(location);
  return it != locations_.end() && it->second == State::Ready;
}

void ChartboostNetwork::cacheInterstitial(const std::string& location) {
  // A location used for the first time gets its entry here, starting as None.
  State& state = locations_[location];
  if (state != State::None) {
    sim_.record("chartboost", "cache", "interstitial", location,
                {{"result", state == State::Ready ? "already cached" : "already caching"}});
    return;
  }
  sim_.record("chartboost", "cache", "interstitial", location);
  state = State::Loading;
  auto outcome = sim_.drawLoad(AdNetworkId::Chartboost, AdFormat::Interstitial);
  // The network object lives as long as the simulation that delivers this.
  sim_.later(outcome.delay, "chartboost cache", [this, location, filled = outcome.filled] {
    locations_[location] = filled ? State::Ready : State::None;
  });
}

void ChartboostNetwork::showInterstitial(const std::string& location) {
  if (!hasInterstitial(location)) {
    sim_.record("chartboost", "show", "interstitial", location, {{"result", "not cached"}});
    return;
  }
  bool up =
      sim_.openCover(AdNetworkId::Chartboost, AdFormat::Interstitial, location, this, [this, location](bool) {
        // The flag is read when the ad closes, so switching it while the ad is up still counts.
        if (autoCache_) cacheInterstitial(location);
      });
  if (!up) {
    sim_.record("chartboost", "show", "interstitial", location, {{"result", "another ad is on screen"}});
    return;
  }
  sim_.record("chartboost", "show", "interstitial", location);
  // Cleared only once the cover is up, so a refused show keeps its cached ad. Left at Ready, the
  // location would make the load on close stop as "already cached".
  locations_[location] = State::None;
}

}  // namespace eng
