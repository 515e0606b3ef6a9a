// AppLovin speaks in text messages to the scene object it was told to, looked up when a message goes out.
#include "engine/platform/ads/AppLovinNetwork.h"

#include <gtest/gtest.h>

#include "AdTestWorld.h"

namespace {

using adtest::AdWorld;
using Notes = std::vector<std::string>;

constexpr const char* kFast = R"({"applovin": {"interstitial": {"loadDelay": 0, "showSeconds": 1},
                                               "rewarded": {"loadDelay": 0, "showSeconds": 1}}})";

TEST(AppLovinNetwork, MessagesReachTheNamedObjectsOperation) {
  AdWorld a(kFast);
  auto& al = a.sim().appLovin();
  al.initialise();
  al.setEventReceiver("Inbox");
  al.preloadInterstitial();
  al.loadIncentInterstitial();
  EXPECT_TRUE(a.inbox().notes.empty());
  a.w.frames(2);
  EXPECT_EQ(a.inbox().notes, (Notes{"applovin LOADEDINTER", "applovin LOADEDREWARDED"}));
  ASSERT_TRUE(al.hasPreloadedInterstitial());
  ASSERT_TRUE(al.isIncentReady());

  al.showInterstitial();
  EXPECT_FALSE(al.hasPreloadedInterstitial());
  a.w.seconds(1.1);
  al.showIncentInterstitial();
  a.w.seconds(1.1);
  EXPECT_EQ(a.inbox().notes,
            (Notes{"applovin LOADEDINTER", "applovin LOADEDREWARDED", "applovin DISPLAYEDINTER",
                   "applovin HIDDENINTER", "applovin REWARDAPPROVEDINFO", "applovin HIDDENREWARDED"}));
}

TEST(AppLovinNetwork, ReceiverIsLookedUpWhenTheMessageGoesOut) {
  AdWorld a(kFast);
  auto& al = a.sim().appLovin();
  al.preloadInterstitial();  // no receiver named yet
  al.setEventReceiver("Inbox");
  a.w.frames(2);
  EXPECT_EQ(a.inbox().notes, (Notes{"applovin LOADEDINTER"}));

  // A receiver that is gone, or was never there, loses its messages and nothing else happens.
  al.setEventReceiver("Nobody");
  al.showInterstitial();
  al.loadIncentInterstitial();
  a.w.seconds(1.1);
  EXPECT_EQ(a.inbox().notes, (Notes{"applovin LOADEDINTER"}));
  EXPECT_TRUE(al.isIncentReady());
  EXPECT_TRUE(a.w.errors().empty());
}

}  // namespace
