// The ad networks' layers take the pointer while they cover the screen: the full-screen ad closes only
// through its close control (early, so without the reward), the review sheet through its two buttons;
// everywhere else a press is swallowed, and with nothing up the pointer goes to the game.
#include "client/AdOverlay.h"

#include <gtest/gtest.h>

#include "client/FontSet.h"
#include "engine/platform/ads/AdSimulation.h"
#include "support/TestWorld.h"

namespace {

class AdOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.load(R"({"objects": []})");
    w.frames(1);
  }
  eng::AdSimulation& sim() { return w->system<eng::AdSimulation>(); }
  glm::vec2 centre(const eng::ScreenRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

  test::TestWorld w;
  client::FontSet fonts;
  client::AdOverlay overlay{fonts};
};

TEST_F(AdOverlayTest, TheFullScreenAdClosesThroughItsCloseControlOnly) {
  EXPECT_FALSE(overlay.click(w.world(), {640, 360}, 1280, 720));  // nothing up: the game's press
  bool watched = true, closed = false;
  ASSERT_TRUE(
      sim().openCover(eng::AdNetworkId::AppLovin, eng::AdFormat::Rewarded, "unit", this, [&](bool full) {
        closed = true;
        watched = full;
      }));
  EXPECT_TRUE(client::AdOverlay::covering(w.world()));
  EXPECT_TRUE(overlay.click(w.world(), {640, 360}, 1280, 720));  // swallowed
  EXPECT_TRUE(sim().cover());
  // On a larger window the control is where that window draws it.
  const eng::ScreenRect control = client::AdOverlay::closeControl(1920, 1080);
  EXPECT_GT(control.x, 1800);
  EXPECT_TRUE(overlay.click(w.world(), centre(control), 1920, 1080));
  EXPECT_FALSE(sim().cover());
  w.frames(3);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(watched);  // closed before its time: no reward
  EXPECT_FALSE(client::AdOverlay::covering(w.world()));
}

TEST_F(AdOverlayTest, TheReviewSheetClosesThroughEitherButton) {
  for (bool submit : {false, true}) {
    bool closed = false;
    ASSERT_TRUE(sim().openReview([&] { closed = true; }));
    EXPECT_TRUE(overlay.click(w.world(), {5, 5}, 1280, 720));
    EXPECT_TRUE(sim().reviewOverlay());
    EXPECT_TRUE(
        overlay.click(w.world(), centre(client::AdOverlay::reviewButton(1280, 720, submit)), 1280, 720));
    EXPECT_FALSE(sim().reviewOverlay());
    w.frames(3);
    EXPECT_TRUE(closed) << (submit ? "submit" : "not now");
  }
}

}  // namespace
