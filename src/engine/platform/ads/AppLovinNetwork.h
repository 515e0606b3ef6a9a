#pragma once
// The simulated AppLovin network. It reports everything as text messages sent to one scene object, named
// by setEventReceiver(), through its operation "onAppLovinEventReceived". The object is looked up by name
// when a message goes out; when there is none the message is lost, as it would be on a device.
//
// Messages: LOADEDINTER, LOADINTERFAILED, DISPLAYEDINTER, HIDDENINTER for the interstitial;
// LOADEDREWARDED, LOADREWARDEDFAILED, REWARDAPPROVEDINFO (watched to the end), HIDDENREWARDED for the
// incentivised interstitial.
#include <string>

namespace eng {

class AdSimulation;

class AppLovinNetwork {
 public:
  static constexpr const char* kReceiverOperation = "onAppLovinEventReceived";

  explicit AppLovinNetwork(AdSimulation& sim) : sim_(sim) {}

  void initialise();
  bool initialised() const { return initialised_; }
  void setEventReceiver(const std::string& objectName);
  const std::string& eventReceiver() const { return receiver_; }

  // Starts loading an interstitial unless one is loaded or on its way.
  void preloadInterstitial();
  bool hasPreloadedInterstitial() const { return inter_ == State::Ready; }
  // Shows the preloaded interstitial; does nothing without one.
  void showInterstitial();

  void loadIncentInterstitial();
  bool isIncentReady() const { return incent_ == State::Ready; }
  void showIncentInterstitial();

  // "true" or "false".
  void setHasUserConsent(const std::string& consent);
  const std::string& userConsent() const { return consent_; }

 private:
  enum class State { None, Loading, Ready };
  void load(State& state, bool rewarded);
  void show(State& state, bool rewarded);
  void deliver(const std::string& message);

  AdSimulation& sim_;
  bool initialised_ = false;
  std::string receiver_;
  std::string consent_;
  State inter_ = State::None;
  State incent_ = State::None;
};

}  // namespace eng
