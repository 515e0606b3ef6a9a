// AdMob banners and native ads: a banner shows once it has loaded and stays on the screen until hidden or
// destroyed (even when the game forgets its view); a native ad carries its assets and the scene objects
// the game shows them on.
#include "engine/platform/ads/AdmobNetwork.h"

#include <gtest/gtest.h>

#include "AdTestWorld.h"
#include "engine/platform/ads/AudienceNetwork.h"

namespace {

using adtest::AdWorld;
using eng::AdBannerState;
using eng::BannerAnchor;

constexpr const char* kFast = R"({"admob": {"banner": {"loadDelay": 0.5}, "native": {"loadDelay": 0}},
                                  "audience": {"banner": {"loadDelay": 0}}})";

TEST(AdmobNetwork, BannerShowsOnceLoadedAndStaysUntilHiddenOrDestroyed) {
  AdWorld a(kFast);
  auto& sim = a.sim();
  auto view =
      sim.admob().createBannerView("unit-b", eng::AdmobAdSize::banner(), eng::AdmobAdPosition::BottomLeft);
  int loads = 0;
  view->onAdLoaded.subscribe([&](eng::AdObject&, const eng::AdmobEventArgs&) { ++loads; });
  view->load(eng::AdmobRequest().addExtra("npa", "0"));
  view->show();  // before the load completes, as the game does
  EXPECT_TRUE(sim.banners().empty());
  a.w.seconds(0.5);
  ASSERT_EQ(loads, 1);
  ASSERT_EQ(sim.banners().size(), 1u);
  AdBannerState b = sim.banners()[0];
  EXPECT_EQ(b.network, eng::AdNetworkId::Admob);
  EXPECT_EQ(b.unit, "unit-b");
  EXPECT_EQ(b.anchor, BannerAnchor::BottomLeft);
  EXPECT_EQ(b.width, 320);
  EXPECT_EQ(b.height, 50);
  EXPECT_TRUE(b.visible);
  view->hide();
  EXPECT_FALSE(sim.banners()[0].visible);
  view->show();

  // The game drops the view without destroying it: the banner stays on the screen, as on a device.
  std::weak_ptr<eng::AdmobBannerView> dropped = view;
  view.reset();
  a.w.frames(2);
  ASSERT_EQ(sim.banners().size(), 1u);
  EXPECT_TRUE(sim.banners()[0].visible);

  // A destroyed banner is gone for good, and destroying it again does nothing.
  auto next = sim.admob().createBannerView("unit-c", eng::AdmobAdSize::banner(), eng::AdmobAdPosition::Top);
  next->load(eng::AdmobRequest());
  next->show();
  next->destroy();
  next->destroy();
  a.w.seconds(1);
  EXPECT_EQ(sim.banners().size(), 1u);
  EXPECT_EQ(sim.banners()[0].unit, "unit-b");

  auto audience = sim.audience().createBannerView("pl-b", eng::AudienceAdSize::Banner50);
  audience->load();
  a.w.frames(2);
  ASSERT_TRUE(audience->show(eng::AudienceBannerPosition::Top));
  ASSERT_EQ(sim.banners().size(), 2u);
  EXPECT_EQ(sim.banners()[1].width, 0);  // the screen's width
  EXPECT_EQ(sim.banners()[1].height, 50);
}

TEST(AdmobNetwork, NativeAdCarriesItsAssetsAndTheObjectsThatShowThem) {
  AdWorld a(kFast);
  auto loader = a.sim().admob().createNativeAdLoader("unit-n");
  std::shared_ptr<eng::AdmobNativeAd> ad;
  loader->onNativeAdLoaded.subscribe(
      [&](eng::AdObject&, const eng::AdmobNativeAdArgs& e) { ad = e.nativeAd; });
  loader->load(eng::AdmobRequest());
  a.w.frames(2);
  ASSERT_TRUE(ad);
  EXPECT_EQ(a.sim().latestNativeAd(), ad);
  EXPECT_FALSE(ad->headlineText().empty());
  EXPECT_FALSE(ad->callToActionText().empty());
  EXPECT_FALSE(ad->advertiserText().empty());
  EXPECT_GT(ad->iconImage().width, 0);
  EXPECT_NE(ad->iconImage().name, ad->adChoicesLogoImage().name);

  using Part = eng::AdmobNativeAd::Part;
  EXPECT_TRUE(ad->registerHeadlineTextObject(&a.w.object("/Inbox")));
  EXPECT_FALSE(ad->registerIconImageObject(nullptr));
  EXPECT_EQ(ad->registeredObject(Part::Headline), &a.w.object("/Inbox"));
  EXPECT_EQ(ad->registeredObject(Part::Icon), nullptr);
  a.w->destroy(a.w.object("/Inbox"));
  a.w.frames(1);
  EXPECT_EQ(ad->registeredObject(Part::Headline), nullptr);
}

}  // namespace
