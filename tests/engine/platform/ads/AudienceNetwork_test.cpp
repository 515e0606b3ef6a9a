// Audience Network ads: disposing is final and may happen any number of times; an ad tied to a scene
// object goes quiet with it; a closed interstitial reports its close before its screen goes away.
#include "engine/platform/ads/AudienceNetwork.h"

#include <gtest/gtest.h>

#include "AdTestWorld.h"

namespace {

using adtest::AdWorld;
using Notes = std::vector<std::string>;

constexpr const char* kFast = R"({"audience": {"banner": {"loadDelay": 0}, "interstitial": {"loadDelay": 0,
                                  "showSeconds": 1}}})";

// A template, so that banners and interstitials can share it: it needs nothing but these three
// callback members. The callbacks refer to the caller's notes, which must outlive them.
template <class Ad>
void listen(Ad& ad, Notes& notes) {
  ad.didLoad = [&] { notes.push_back("loaded"); };
  ad.didFailWithError = [&](const std::string& e) { notes.push_back("failed " + e); };
  ad.willLogImpression = [&] { notes.push_back("impression"); };
}

TEST(AudienceNetwork, AdDisposedTwiceIsHarmlessAndSilent) {
  AdWorld a(kFast);
  Notes notes;
  auto banner = a.sim().audience().createBannerView("pl-b", eng::AudienceAdSize::Banner50);
  auto inter = a.sim().audience().createInterstitial("pl-i");
  listen(*banner, notes);
  listen(*inter, notes);
  inter->didClose = [&] { notes.push_back("closed"); };
  banner->load();
  inter->load();
  a.w.frames(2);
  ASSERT_EQ(notes, (Notes{"loaded", "loaded"}));
  ASSERT_TRUE(banner->show(eng::AudienceBannerPosition::Bottom));
  ASSERT_TRUE(inter->show());
  // Clears the two loaded notes without running a frame, so the impressions from the shows above
  // are still waiting when the ads are disposed.
  notes.clear();

  // Both go while their impressions and the close are still on the way.
  for (int i = 0; i < 2; ++i) {
    banner->dispose();
    inter->dispose();
  }
  // A load after dispose must not bring the ad back: the show that follows is refused and no
  // loaded note arrives.
  banner->load();
  EXPECT_FALSE(banner->show(eng::AudienceBannerPosition::Top));
  EXPECT_FALSE(inter->isValid());
  EXPECT_FALSE(inter->show());
  // Two seconds outlast the one-second interstitial, so its close would have been reported by now
  // if disposing had not silenced it.
  a.w.seconds(2);
  EXPECT_TRUE(notes.empty()) << ::testing::PrintToString(notes);
  EXPECT_TRUE(a.sim().banners().empty());
  EXPECT_FALSE(a.sim().fullScreenAdShowing());
  EXPECT_TRUE(a.w.errors().empty());
}

TEST(AudienceNetwork, AdRegisteredWithASceneObjectGoesQuietWhenTheObjectIsDestroyed) {
  AdWorld a(kFast);
  Notes notes;
  auto inter = a.sim().audience().createInterstitial("pl-i");
  listen(*inter, notes);
  // The test still holds the ad after the object is destroyed, so the silence comes from this tie
  // and not from the ad being freed.
  inter->registerWith(a.w.object("/Inbox"));
  inter->load();
  a.w->destroy(a.w.object("/Inbox"));
  a.w.frames(3);
  EXPECT_TRUE(notes.empty());
}

class ClosedInterstitial : public ::testing::TestWithParam<bool> {};

TEST_P(ClosedInterstitial, ReportsCloseThenActivityDestroyedUnlessDisposedOnClose) {
  const bool disposeOnClose = GetParam();
  AdWorld a(kFast);
  Notes notes;
  auto inter = a.sim().audience().createInterstitial("pl-i");
  listen(*inter, notes);
  inter->didClose = [&] {
    notes.push_back("closed");
    // Disposes the ad from inside its own callback, which has to work while the ad is still
    // reporting its close.
    if (disposeOnClose) inter->dispose();
  };
  inter->activityDestroyed = [&] { notes.push_back("activity destroyed"); };
  inter->load();
  a.w.frames(2);
  ASSERT_TRUE(inter->show());
  EXPECT_FALSE(inter->isValid());  // shown once per load
  a.w.seconds(1.1);
  // The close is reported first and activityDestroyed after it, so a dispose made in the close
  // handler still stops the second callback.
  if (disposeOnClose)
    EXPECT_EQ(notes, (Notes{"loaded", "impression", "closed"}));
  else
    EXPECT_EQ(notes, (Notes{"loaded", "impression", "closed", "activity destroyed"}));
}

INSTANTIATE_TEST_SUITE_P(DisposedOrKept, ClosedInterstitial, ::testing::Bool());

}  // namespace
