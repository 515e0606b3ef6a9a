// Orvid placements load at initialise and report to the listeners; a shown placement is used up until the
// next initialise; the banner is the network's own and shows only for a ready banner placement.
#include "engine/platform/ads/OrvidNetwork.h"

#include <gtest/gtest.h>

#include "AdTestWorld.h"

namespace {

using adtest::AdWorld;
using Notes = std::vector<std::string>;

constexpr const char* kFast = R"({"orvid": {"banner": {"loadDelay": 0}, "interstitial": {"loadDelay": 0.5,
                                  "showSeconds": 1}, "rewarded": {"fill": 0, "loadDelay": 0, "failure": "empty"}}})";

TEST(OrvidNetwork, PlacementsReportReadyAndAShownOneWaitsForTheNextInitialise) {
  AdWorld a(kFast);
  auto& orvid = a.sim().orvid();
  orvid.addListener(&a.inbox());
  orvid.addListener(&a.inbox());  // once is enough
  orvid.initialise("game-1", true);
  a.w.seconds(0.5);
  EXPECT_EQ(a.inbox().notes, (Notes{"orvid ready Banner", "orvid error empty", "orvid ready video"}));
  EXPECT_TRUE(orvid.isReady("video"));
  EXPECT_FALSE(orvid.isReady("rewardedVideo"));
  a.inbox().notes.clear();

  orvid.show("video");
  orvid.show("rewardedVideo");  // not ready: an error, and the show finishes as failed
  a.w.seconds(1.1);
  EXPECT_EQ(a.inbox().notes, (Notes{"orvid start video", "orvid error Placement 'rewardedVideo' is not ready",
                                    "orvid finish rewardedVideo Failed", "orvid finish video Finished"}));
  EXPECT_FALSE(orvid.isReady("video"));
  a.inbox().notes.clear();

  orvid.initialise("game-1", true);  // loads only what is not ready: the banner stays as it was
  a.w.seconds(0.6);
  EXPECT_EQ(a.inbox().notes, (Notes{"orvid error empty", "orvid ready video"}));
}

TEST(OrvidNetwork, ListenerComponentIsDroppedWithItsObject) {
  AdWorld a(kFast);
  a.sim().orvid().addListener(&a.inbox());
  a.w->destroy(a.w.object("/Inbox"));
  a.w.frames(1);
  a.sim().orvid().initialise("game-1", false);
  a.w.seconds(1);
  EXPECT_TRUE(a.w.errors().empty());
}

TEST(OrvidNetwork, BannerShowsOnlyForAReadyBannerPlacement) {
  AdWorld a(kFast);
  auto& orvid = a.sim().orvid();
  orvid.addListener(&a.inbox());
  orvid.setBannerPosition(eng::OrvidBannerPosition::TopRight);
  orvid.showBanner("Banner");  // not loaded yet
  orvid.showBanner("video");   // not a banner
  orvid.initialise("game-1", false);
  a.w.frames(2);
  EXPECT_EQ(a.inbox().notes, (Notes{"orvid error Banner placement 'Banner' is not ready",
                                    "orvid error Banner placement 'video' is not a banner",
                                    "orvid ready Banner", "orvid error empty"}));
  EXPECT_FALSE(orvid.isBannerLoaded());
  EXPECT_TRUE(a.sim().banners().empty());

  orvid.showBanner("Banner");
  ASSERT_EQ(a.sim().banners().size(), 1u);
  auto b = a.sim().banners()[0];
  EXPECT_EQ(b.network, eng::AdNetworkId::Orvid);
  EXPECT_EQ(b.anchor, eng::BannerAnchor::TopRight);
  EXPECT_TRUE(b.visible);
  orvid.hideBanner();
  EXPECT_TRUE(orvid.isBannerLoaded());
  EXPECT_FALSE(a.sim().banners()[0].visible);
  orvid.hideBanner(true);
  EXPECT_FALSE(orvid.isBannerLoaded());
  EXPECT_TRUE(a.sim().banners().empty());
}

}  // namespace
