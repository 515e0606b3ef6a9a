// AppLovin's text messages: two independent checks per message, the first matching test of each wins,
// and a hidden ad preloads the next one whatever the settings say.
#include "ads/ApplovinCustomEvents.h"

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"

using adstest::AdSetup;
using adstest::AdsWorld;

TEST(ApplovinCustomEvents, MessagesAreMatchedByTheirWordsAndHiddenAdsReload) {
  struct Case {
    const char* message;
    std::vector<std::string> traces;
    std::vector<std::string> loads;
  };
  std::vector<Case> cases = {
      {"DISPLAYEDINTER", {"Applovin interstitial is shown now"}, {}},
      {"HIDDENINTER", {"Applovin interstitial was closed"}, {"applovin load interstitial"}},
      {"LOADEDINTER", {"Applovin interstitial ad was successfully loaded."}, {}},
      {"LOADINTERFAILED", {"Applovin interstitial ad failed to load."}, {}},
      {"LOADINTERFAILED_AGAIN", {}, {}},  // the failure is matched exactly, not by its words
      {"REWARDAPPROVEDINFO", {"Applovin Rewarded ad display"}, {}},
      {"LOADEDREWARDED", {"Applovin rewarded video was successfully loaded."}, {}},
      {"LOADREWARDEDFAILED", {"Applovin rewarded video failed to load."}, {}},
      {"HIDDENREWARDED", {"Applovin rewarded video was closed"}, {"applovin load rewarded"}},
      {"HIDDENINTER+HIDDENREWARDED",
       {"Applovin interstitial was closed", "Applovin rewarded video was closed"},
       {"applovin load interstitial", "applovin load rewarded"}},
      {"DISPLAYEDINTER HIDDENINTER", {"Applovin interstitial is shown now"}, {}},  // first test wins
      {"SOMETHING ELSE", {}, {}},
  };
  // Off the device and with AppLovin switched off: the reloads do not ask either.
  AdSetup s;
  s.manager = {{"debugLogEnable", true}, {"Enable_ApplovinAdNetwork", false}};
  s.editorMode = true;
  AdsWorld a(s);
  a.settle(2);
  auto& receiver = a.w.object("/Adsmanager/ApplovinCustomEvents");
  for (auto& c : cases) {
    SCOPED_TRACE(c.message);
    a.clear();
    a.w->sendMessage(receiver, "onAppLovinEventReceived", std::string(c.message));
    std::vector<std::string> expected;
    for (auto& t : c.traces) {
      expected.push_back("instance not created********");
      expected.push_back(t);
    }
    EXPECT_EQ(a.w.log(), expected);
    // Asked to load (whether or not one is already on its way).
    std::vector<std::string> loads;
    for (auto& r : a.sim().records())
      if (r.action == "load") loads.push_back(r.network + " load " + r.format);
    EXPECT_EQ(loads, c.loads);
  }
}

TEST(ApplovinCustomEvents, ARealInterstitialReportsItsWayThroughAndPreloadsTheNext) {
  AdSetup s;
  s.manager = {{"debugLogEnable", true}};
  AdsWorld a(s);
  a.settle(2);
  EXPECT_TRUE(a.w.logged("Applovin interstitial ad was successfully loaded."));
  a.clear();
  a.manager().ShowAppLovin();
  ASSERT_TRUE(a.w.stepUntil([&] { return a.w.logged("Applovin interstitial was closed"); }, 4));
  EXPECT_TRUE(a.w.logged("Applovin interstitial is shown now"));
  EXPECT_EQ(a.calls({"show", "load"}),
            (std::vector<std::string>{"applovin show interstitial", "applovin load interstitial"}));
}
