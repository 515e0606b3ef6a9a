// The Orvid listener: ready reports against the network's fixed placement names, finish results, and the
// network initialised again after every finished ad.
#include "ads/OrvidAdsEventListener.h"

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"

using adstest::AdSetup;
using adstest::AdsWorld;

namespace {

// Turns the debug log on, since the tests below compare or search the trace lines.
AdSetup traced() {
  AdSetup s;
  s.manager = {{"debugLogEnable", true}};
  return s;
}

}  // namespace

TEST(OrvidAdsEventListener, ReadyReportsTraceAndTheBannerRaisesItsFlag) {
  struct Case {
    const char* placement;
    const char* trace;  // null: nothing at all
    bool bannerFlag;
  };
  std::vector<Case> cases = {
      {"rewardedVideo", "Orvid rewarded video is ready", false},
      {"Banner", "Orvid Banner Ad is ready", true},
      {"video", "Orvid video Ad is ready", false},
      {"banner", nullptr, false},  // the names are compared exactly
      {"somethingElse", nullptr, false},
  };
  AdsWorld a(traced());
  a.settle(0.1);
  auto& listener = a.w.get<game::OrvidAdsEventListener>("/Adsmanager/OrvidAdsEventListener");
  for (auto& c : cases) {
    SCOPED_TRACE(c.placement);
    // The flag would otherwise carry over from one case to the next: "Banner" leaves it true, and
    // "video" right after it expects false.
    a.manager().OrvidBannerLoaded = false;
    // Cleared after the flag is reset, because the whole log is compared below and may hold only
    // what the listener's call writes.
    a.clear();
    listener.OnOrvidAdsReady(c.placement);
    std::vector<std::string> expected;
    if (c.trace) expected = {"instance not created********", c.trace};
    // "Banner" thus expects three lines: the instance line, the trace, and the instance line once
    // more. "video" expects two and "banner" none.
    if (c.bannerFlag) expected.push_back("instance not created********");  // the flag is set through it too
    EXPECT_EQ(a.w.log(), expected);
    EXPECT_EQ(a.manager().OrvidBannerLoaded, c.bannerFlag);
  }
}

TEST(OrvidAdsEventListener, EveryFinishedAdInitialisesTheNetworkAgainAndAFailureClearsTheBannerFlag) {
  struct Case {
    eng::OrvidShowResult result;
    const char* line;
    bool flagAfter;
  };
  std::vector<Case> cases = {
      {eng::OrvidShowResult::Failed, "warning: The ad did not finish due to an error.", false},
      {eng::OrvidShowResult::Skipped, "Skipped orvid ad : video with result : Skipped", true},
      {eng::OrvidShowResult::Finished, "Finished orvid ad : video with result : Finished", true},
  };
  AdsWorld a(traced());
  a.settle(0.1);
  auto& listener = a.w.get<game::OrvidAdsEventListener>("/Adsmanager/OrvidAdsEventListener");
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Raised before each result, so that false after Failed is a real change and true after
    // Skipped or Finished shows that the flag was left alone.
    a.manager().OrvidBannerLoaded = true;
    a.clear();
    listener.OnOrvidAdsDidFinish("video", c.result);
    EXPECT_TRUE(a.w.logged(c.line));
    EXPECT_EQ(a.manager().OrvidBannerLoaded, c.flagAfter);
    // The log of calls is cleared for each case, so this demands exactly one initialise per
    // result, the failed one included.
    EXPECT_EQ(a.calls({"initialise"}), (std::vector<std::string>{"orvid initialise"}));
  }
  // Drops what the last case of the loop logged, as the comparison below covers the complete log
  // in order.
  a.clear();
  listener.OnOrvidAdsDidError("No fill");
  listener.OnOrvidAdsDidStart("video");
  EXPECT_EQ(a.w.log(),
            (std::vector<std::string>{"instance not created********", "OnOrvidAdsDidError : No fill",
                                      "instance not created********", "OnOrvidAdsDidStart : video"}));
}

TEST(OrvidAdsEventListener, AShownVideoPlacementIsLoadedAgainAfterItEnds) {
  AdsWorld a(traced());
  a.settle(2);
  a.clear();
  a.manager().ShowOrvidAd();
  // Checked before the world steps again: the show is the sole request so far, and the loading of
  // the next ad must come later.
  EXPECT_EQ(a.requests(), (std::vector<std::string>{"orvid show interstitial"}));
  // Steps only until the finish line appears, with 4 as the limit; an ad that never finishes ends
  // the test here.
  ASSERT_TRUE(
      a.w.stepUntil([&] { return a.w.logged("Finished orvid ad : video with result : Finished"); }, 4));
  EXPECT_TRUE(a.w.logged("OnOrvidAdsDidStart : video"));
  EXPECT_TRUE(a.called("orvid initialise"));
  // Leaves time for the load that follows the new initialise to complete before readiness is
  // checked.
  a.w.seconds(1.5);
  EXPECT_TRUE(a.sim().orvid().isReady("video"));
}

TEST(OrvidAdsEventListener, NoListenerIsLookedUpOrRegisteredWhileOrvidIsOff) {
  AdSetup s = traced();
  // Changes one setting on top of traced(). The debug log stays on, so the missing "ready" trace
  // at the end cannot be put down to silent logging.
  s.manager["Enable_OrvidAdNetwork"] = false;
  AdsWorld a(s);
  a.settle(2);
  EXPECT_FALSE(a.called("orvid listener"));
  EXPECT_FALSE(a.called("orvid initialise"));
  EXPECT_FALSE(a.w.logged("Orvid video Ad is ready"));
}
