// Banners: the first allowed network with fallback on failure, the Orvid banner routine and its loaded
// flags, showing and hiding; and the native ad that fills the manager's panel.
#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "ads/AdsManager.h"
#include "engine/platform/ads/OrvidNetwork.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

using adstest::AdSetup;
using adstest::AdsWorld;
using adstest::json;
using game::AdsManager;

namespace {

using Strings = std::vector<std::string>;

// Sets the fill of the banner format only, one entry per network; a network left out keeps the
// simulation's own behaviour. Logging is switched on after the caller's settings are taken over,
// because the tests read the traces.
AdSetup banners(json fills, json manager = json::object(), int consent = 1) {
  AdSetup s;
  s.consent = consent;
  s.manager = std::move(manager);
  s.manager["debugLogEnable"] = true;
  for (auto& [network, fill] : fills.items()) s.sim[network]["banner"]["fill"] = fill;
  return s;
}

// The state is empty while there is no banner, which counts as not shown.
bool orvidBannerShown(AdsWorld& a) {
  auto state = a.sim().orvid().bannerState();
  return state && state->visible;
}

}  // namespace

TEST(AdsManagerBanner, FirstBannerComesFromTheFirstNetworkThatLoads) {
  struct Case {
    const char* name;
    json fills;
    Strings banners;  // the banner requests, in order
    bool fb, admob;   // loaded flags afterwards
  };
  // The last two cases expect the same requests, because AdMob's show is requested along with its
  // load, whether or not the load succeeds. Only the loaded flags and the Orvid trace tell them
  // apart.
  std::vector<Case> cases = {
      {"audience network",
       {{"audience", 1}},
       {"audience create banner", "audience load banner", "audience show banner position=top"},
       true,
       false},
      {"admob after it",
       {{"audience", 0}, {"admob", 1}},
       {"audience create banner", "audience load banner", "admob create banner position=top",
        "admob load banner npa=0", "admob show banner"},
       false,
       true},
      {"orvid last",
       {{"audience", 0}, {"admob", 0}, {"orvid", 0}},
       {"audience create banner", "audience load banner", "admob create banner position=top",
        "admob load banner npa=0", "admob show banner"},
       false,
       false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld a(banners(c.fills));
    // Two networks may fail one after the other, each after its 1 s load delay, so the chain needs
    // about 2 s to reach its end.
    a.settle(2.5);
    Strings got;
    // Start-up also requests interstitial and native ads, which are left out here.
    for (auto& call : a.calls({"create", "load", "show"}))
      if (call.find(" banner") != std::string::npos) got.push_back(call);
    EXPECT_EQ(got, c.banners);
    EXPECT_EQ(a.manager().FaceBookBannerLoaded, c.fb);
    EXPECT_EQ(a.manager().AdmobBannerLoaded, c.admob);
    if (!c.fb) {
      EXPECT_TRUE(a.w.logged("Banner failed to load with error: No fill"));
      EXPECT_FALSE(AdsManager::adView_FBbanner);  // dropped
    }
    // With every network failing, the Orvid routine is left waiting for its placement.
    EXPECT_EQ(a.w.logged("Show_Orvid_BannerWhenReady At Adsmanager"), !c.fb && !c.admob);
    EXPECT_FALSE(a.called("orvid show banner"));
  }
}

TEST(AdsManagerBanner, OrvidRoutineShowsOnlyWhileNoBannerHasLoaded) {
  struct Case {
    const char* name;
    const char* flag;  // the flag set when the placement is found ready; "" none; "listener": as it left it
    bool shown;
  };
  std::vector<Case> cases = {
      {"none", "", true},
      {"admob", "AdmobBannerLoaded", false},
      {"orvid", "OrvidBannerLoaded", false},
      {"audience", "FaceBookBannerLoaded", false},
      {"the listener's ready report", "listener", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With the consent answer not stored, start-up loads no banner by itself, so the flags set
    // below alone decide the outcome.
    AdsWorld a(banners({}, {}, -2));
    a.settle(2);
    AdsManager& m = a.manager();
    ASSERT_TRUE(m.OrvidBannerLoaded);  // "Banner" reported ready
    // The ready report has already raised the Orvid flag although nothing is on screen. It is
    // lowered first, so that each case tests its own flag; the listener case keeps it to show that
    // the report alone holds the banner back.
    if (std::string(c.flag) != "listener") {
      m.OrvidBannerLoaded = false;
      if (std::string(c.flag) == "AdmobBannerLoaded") m.AdmobBannerLoaded = true;
      if (std::string(c.flag) == "OrvidBannerLoaded") m.OrvidBannerLoaded = true;
      if (std::string(c.flag) == "FaceBookBannerLoaded") m.FaceBookBannerLoaded = true;
    }
    a.clear();
    m.startRoutine(m.Show_Orvid_BannerWhenReady());
    // startRoutine runs the routine at once up to its first wait, so with the placement ready no
    // frame is needed. The position is set in every case; the flags decide only about the show.
    EXPECT_EQ(a.calls({"position"}), (Strings{"orvid position banner position=top-center"}));
    EXPECT_EQ(a.called("orvid show banner position=top-center"), c.shown);
    EXPECT_EQ(orvidBannerShown(a), c.shown);
  }
}

TEST(AdsManagerBanner, OrvidRoutineKeepsWaitingForAPlacementThatNeverLoads) {
  AdsWorld a(banners({{"orvid", 0}}, {}, -2));
  // 0.2 s is shorter than the load delay, so the routine starts before the placement has answered
  // and is still waiting when the load fails.
  a.settle(0.2);
  a.manager().startRoutine(a.manager().Show_Orvid_BannerWhenReady());
  a.w.seconds(3);
  EXPECT_TRUE(a.calls({"position"}).empty());
}

TEST(AdsManagerBanner, OrvidRoutineEndsAtOnceWhenOrvidIsOff) {
  AdsWorld a(banners({}, {{"Enable_OrvidAdNetwork", false}}, -2));
  a.settle(0.2);
  a.clear();
  a.manager().startRoutine(a.manager().Show_Orvid_BannerWhenReady());
  a.w.frames(2);
  // Even the trace is missing, so the network switch is tested before the routine logs or waits.
  EXPECT_FALSE(a.w.logged("Show_Orvid_BannerWhenReady At Adsmanager"));
  EXPECT_TRUE(a.calls().empty());
}

TEST(AdsManagerBanner, ShowBannerHidesALoadedOrvidBannerAtOnceAndRebuildsTheFirstChoiceLater) {
  AdsWorld a(banners({}, {}, -2));
  a.settle(2);
  AdsManager& m = a.manager();
  m.HideBanner();  // clears the flag the ready report raised, so the routine may show
  m.startRoutine(m.Show_Orvid_BannerWhenReady());
  ASSERT_TRUE(orvidBannerShown(a));
  a.clear();
  m.ShowBanner(0.5f);
  // Hiding happens inside the call, without a frame, and is the only request until the delay has
  // passed.
  EXPECT_EQ(a.calls(), (Strings{"orvid hide banner"}));
  EXPECT_FALSE(orvidBannerShown(a));
  EXPECT_TRUE(a.sim().orvid().isBannerLoaded());  // hidden, not destroyed
  // The two steps enclose the 0.5 s delay: nothing is created after 0.45 s, and the new banner is
  // requested by 0.55 s.
  a.w.seconds(0.45);
  EXPECT_FALSE(a.called("audience create banner"));
  a.w.seconds(0.1);
  EXPECT_TRUE(a.w.logged("ShowBanner At Adsmanager"));
  EXPECT_TRUE(a.called("audience create banner"));
  // The show follows only once the new banner has loaded, which takes another second.
  a.w.seconds(1);
  EXPECT_TRUE(a.called("audience show banner position=top"));
}

TEST(AdsManagerBanner, HideBannerClearsEveryLoadedFlag) {
  AdsWorld a(banners({{"audience", 0}, {"admob", 1}}));
  a.settle(2);
  AdsManager& m = a.manager();
  ASSERT_TRUE(m.AdmobBannerLoaded);
  // These two flags are raised with no banner behind them, so they must be cleared while only
  // AdMob receives a hide request.
  m.FaceBookBannerLoaded = m.OrvidBannerLoaded = true;
  a.clear();
  m.HideBanner();
  EXPECT_FALSE(m.AdmobBannerLoaded);
  EXPECT_FALSE(m.FaceBookBannerLoaded);
  EXPECT_FALSE(m.OrvidBannerLoaded);
  EXPECT_EQ(a.calls(), (Strings{"admob hide banner"}));
  // The whole log is compared, so a missing, added or reordered step fails. The loading trace is
  // written here although no load is requested.
  EXPECT_EQ(a.w.log(), (Strings{"HideBanner At Adsmanager", "HideAdmob_Banner At Adsmanager",
                                "Loading Banner At Adsmanager", "Show_OrvidBanner At Adsmanager"}));
}

TEST(AdsManagerBanner, AdmobBannerFailureFallsBackToOrvidEvenWhenItsBannerIsNotChosen) {
  // With the other two not chosen, AdMob comes first. The Orvid setting governs that choice only,
  // so a failed AdMob load still starts the Orvid routine.
  json choice = {{"EnableFaceBook_Banner", false}, {"EnableOrvid_Banner", false}};
  AdsWorld a(banners({{"admob", 0}}, choice));
  a.settle(2);
  EXPECT_FALSE(a.manager().AdmobBannerLoaded);
  EXPECT_TRUE(a.w.logged("HandleFailedToReceiveAd event received with message: No ad to show."));
  EXPECT_TRUE(a.w.logged("Show_Orvid_BannerWhenReady At Adsmanager"));
  EXPECT_TRUE(a.called("orvid position banner position=top-center"));
  EXPECT_FALSE(a.called("audience create banner"));
}

TEST(AdsManagerBanner, DisabledNetworkGivesNoBannerAndNoFallback) {
  // The banner choice stays on Audience Network while the network itself is off. Nothing is
  // requested, so no load can fail, and the fallback to AdMob hangs on such a failure.
  AdsWorld a(banners({}, {{"Enable_FaceBookAdNetwork", false}}));
  a.settle(2);
  EXPECT_TRUE(a.w.logged("InitializeBanner At Adsmanager"));
  EXPECT_TRUE(a.calls({"create"}).size() == 2u);  // the AdMob interstitial and native loader only
  EXPECT_FALSE(a.called("admob create banner position=top"));
  EXPECT_FALSE(a.w.logged("Show_Orvid_BannerWhenReady At Adsmanager"));
}

TEST(AdsManagerBanner, NativeAdIsHeldUntilItsSettingIsOnAndShownOnlyWhenAsked) {
  AdsWorld a(banners({}, {{"Enable_AdmobAdNetwork_NativeAd", false}}, -2));
  a.startUp();
  AdsManager& m = a.manager();
  auto& panel = a.w.object("/Adsmanager/AdCanvas/NativeAdPanel");
  auto& headline = a.w.get<eng::UiText>("/Adsmanager/AdCanvas/NativeAdPanel/Headline");
  m.ShowNativeAd_Admob(true);
  EXPECT_FALSE(panel.activeSelf());  // nothing has arrived yet
  a.w.seconds(2);
  auto native = a.sim().latestNativeAd();
  ASSERT_TRUE(native);
  // The ad has arrived by now, so the headline can be empty only because of the setting.
  a.w.frames(3);
  EXPECT_EQ(headline.text, "");  // held while the setting is off
  m.Enable_AdmobAdNetwork_NativeAd = true;
  a.w.frames(1);
  EXPECT_EQ(headline.text, native->headlineText());
  EXPECT_EQ(a.w.get<eng::UiText>("/Adsmanager/AdCanvas/NativeAdPanel/Advertiser").text,
            native->advertiserText());
  EXPECT_EQ(a.w.get<eng::UiText>("/Adsmanager/AdCanvas/NativeAdPanel/CallToAction").text,
            native->callToActionText());
  auto& icon = a.w.get<eng::UiImage>("/Adsmanager/AdCanvas/NativeAdPanel/Icon");
  EXPECT_EQ(icon.color.r, native->iconImage().color.r);
  // The ad must know which scene object displays each of its parts, so the registered object has
  // to be the very one that was filled.
  EXPECT_EQ(native->registeredObject(eng::AdmobNativeAd::Part::Icon), &icon.object());
  EXPECT_EQ(native->registeredObject(eng::AdmobNativeAd::Part::AdChoicesLogo),
            a.w.find("/Adsmanager/AdCanvas/NativeAdPanel/AdChoices"));
  EXPECT_EQ(native->registeredObject(eng::AdmobNativeAd::Part::CallToAction),
            a.w.find("/Adsmanager/AdCanvas/NativeAdPanel/CallToAction"));
  // Filled once per arrival.
  headline.text = "changed";
  // A text written by hand survives two frames, which it would not if the panel were filled again
  // in each update.
  a.w.frames(2);
  EXPECT_EQ(headline.text, "changed");

  m.ShowNativeAd_Admob(true);
  EXPECT_TRUE(panel.activeSelf());
  m.ShowNativeAd_Admob(false);
  EXPECT_FALSE(panel.activeSelf());
  // The network's main switch also blocks the panel, even with an ad loaded and the native setting
  // on. The panel was hidden just before, so it would have to be opened anew.
  m.Enable_AdmobAdNetwork = false;
  m.ShowNativeAd_Admob(true);
  EXPECT_FALSE(panel.activeSelf());
}

TEST(AdsManagerBanner, DestroyAllAdsTakesEveryBannerDownAndKeepsTheReferences) {
  AdsWorld a(banners({}, {}, -2));
  a.settle(2);
  AdsManager& m = a.manager();
  // An Orvid banner, an AdMob banner view and an Audience Network banner view, all up.
  m.HideBanner();  // clears the flag the ready report raised
  m.startRoutine(m.Show_Orvid_BannerWhenReady());
  // Switching the setting off makes InitializeBanner pick AdMob. It is switched back on before the
  // Audience Network banner is loaded, so banners of both networks exist side by side.
  m.EnableFaceBook_Banner = false;
  m.InitializeBanner();
  m.EnableFaceBook_Banner = true;
  m.LoadBanner_FB();
  a.w.seconds(1);
  ASSERT_TRUE(a.sim().orvid().isBannerLoaded());
  a.clear();
  m.startRoutine(m.DestroyAllAds());
  // The steps of 0.1 s lie on either side of the 0.15 s wait.
  a.w.seconds(0.1);
  EXPECT_TRUE(a.calls().empty());  // it waits 0.15 s first
  a.w.seconds(0.1);
  EXPECT_EQ(a.calls({"hide", "destroy", "dispose"}),
            (Strings{"admob hide banner", "admob destroy banner", "admob destroy interstitial",
                     "audience dispose banner", "orvid hide banner"}));
  EXPECT_FALSE(a.sim().orvid().isBannerLoaded());
  EXPECT_TRUE(a.sim().banners().empty());
  // The references stay set although the views behind them are gone, so a set reference does not
  // prove that a banner is still up.
  EXPECT_TRUE(AdsManager::adView_FBbanner);
  EXPECT_TRUE(AdsManager::admob_BannerView);
  // The next banner disposes the old view once more, which does no harm.
  a.clear();
  m.LoadBanner_FB();
  // The old view is disposed before the new one is made. The simulation records the repeat with
  // its own result, and no error is logged.
  EXPECT_EQ(a.calls({"dispose"}), (Strings{"audience dispose banner result=already disposed"}));
  EXPECT_TRUE(a.w.errors().empty());
}
