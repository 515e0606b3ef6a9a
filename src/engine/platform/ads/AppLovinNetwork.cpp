/*
 * Runs two independent ad slots, interstitial and incentivised, through the same load and show
 * code, each with its own State. A slot goes from None to Loading to Ready, falls back to None
 * when a load fails, and is emptied by a successful show. Outcomes reach the game later as text
 * messages, while refused calls leave only an entry in the simulation's record.
 */
#include "engine/platform/ads/AppLovinNetwork.h"

#include "engine/core/World.h"
#include "engine/platform/ads/AdSimulation.h"

namespace eng {

void AppLovinNetwork::initialise() {
  initialised_ = true;
  sim_.record("applovin", "initialise", "", "");
}

void AppLovinNetwork::setEventReceiver(const std::string& objectName) {
  receiver_ = objectName;
  sim_.record("applovin", "receiver", "", objectName);
}

void AppLovinNetwork::setHasUserConsent(const std::string& consent) {
  consent_ = consent;
  sim_.record("applovin", "consent", "", "", {{"consent", consent}});
}

void AppLovinNetwork::preloadInterstitial() {
  load(inter_, false);
}

void AppLovinNetwork::loadIncentInterstitial() {
  load(incent_, true);
}

void AppLovinNetwork::showInterstitial() {
  show(inter_, false);
}

void AppLovinNetwork::showIncentInterstitial() {
  show(incent_, true);
}

void AppLovinNetwork::load(State& state, bool rewarded) {
  AdFormat format = rewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
  if (state != State::None) {
    sim_.record("applovin", "load", adFormatName(format), "",
                {{"result", state == State::Ready ? "already loaded" : "already loading"}});
    return;
  }
  sim_.record("applovin", "load", adFormatName(format), "");
  // Set before the delayed outcome is scheduled, so a second load in the meantime is refused as
  // already loading.
  state = State::Loading;
  auto outcome = sim_.drawLoad(AdNetworkId::AppLovin, format);
  // The network object lives as long as the simulation that delivers this.
  sim_.later(outcome.delay, "applovin load", [this, &state, rewarded, filled = outcome.filled] {
    // The state changes before the message goes out, so a receiver that asks at once whether an ad
    // is ready gets the new answer.
    state = filled ? State::Ready : State::None;
    const char* message = rewarded ? (filled ? "LOADEDREWARDED" : "LOADREWARDEDFAILED")
                                   : (filled ? "LOADEDINTER" : "LOADINTERFAILED");
    deliver(message);
  });
}

void AppLovinNetwork::show(State& state, bool rewarded) {
  AdFormat format = rewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
  if (state != State::Ready) {
    sim_.record("applovin", "show", adFormatName(format), "", {{"result", "not loaded"}});
    return;
  }
  // The callback runs when the cover ends. An ad not watched to the end sends HIDDENREWARDED
  // alone.
  bool up = sim_.openCover(AdNetworkId::AppLovin, format, "", this, [this, rewarded](bool watched) {
    if (rewarded && watched) deliver("REWARDAPPROVEDINFO");
    deliver(rewarded ? "HIDDENREWARDED" : "HIDDENINTER");
  });
  if (!up) {
    sim_.record("applovin", "show", adFormatName(format), "", {{"result", "another ad is on screen"}});
    return;
  }
  sim_.record("applovin", "show", adFormatName(format), "");
  // Reached only once the cover is up; a refusal because of another ad keeps the slot Ready for a
  // later try.
  state = State::None;
  // Sent through the scheduler so that the game is not called back from inside its own show call.
  // The rewarded slot has no such message.
  if (!rewarded) sim_.later(0, "applovin displayed", [this] { deliver("DISPLAYEDINTER"); });
}

// Runs from the simulation's delivery only, never inside a call of the game.
void AppLovinNetwork::deliver(const std::string& message) {
  if (receiver_.empty()) return;
  World& world = sim_.world();
  if (SceneObject* target = world.find(receiver_)) world.sendMessage(*target, kReceiverOperation, message);
}

}  // namespace eng
