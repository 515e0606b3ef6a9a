// The splash bar: it fills in 10 s of game time, then the main menu shows and "Done" holds 1; every load
// of the scene starts it again from 0 with "Done" back at 0.
#include <gtest/gtest.h>

#include "engine/ui/UiSlider.h"
#include "support/TestWorld.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "SplashScreen", "components": [
       {"type": "splash", "Splash": "/Canvas/SplashScreen", "mainmenu": "/Canvas/MainMenu"}],
     "children": [
       {"name": "Spare", "active": false, "components": [{"type": "UiSlider", "value": 0.5}]},
       {"name": "Bar", "components": [{"type": "UiSlider", "value": 0.7}]}]},
    {"name": "MainMenu", "active": false}]}]})";

class SplashTest : public ::testing::Test {
 protected:
  bool splashShown() { return w.object("/Canvas/SplashScreen").activeSelf(); }
  bool menuShown() { return w.object("/Canvas/MainMenu").activeSelf(); }
  float bar() { return w.get<eng::UiSlider>("/Canvas/SplashScreen/Bar").value(); }

  test::TestWorld w;
};

TEST_F(SplashTest, BarFillsInTenSecondsOfGameTimeThenTheMainMenuShows) {
  w.prefs().setInt("Done", 1);  // left over from an earlier visit
  w.load(kScene);
  EXPECT_EQ(w.prefs().getInt("Done"), 0);  // stored when the scene loads, before anything starts
  w.frames(1);
  EXPECT_NEAR(bar(), 0.1f / 60, 1e-6f);  // the active bar was reset to 0 and took one step
  EXPECT_FLOAT_EQ(w.get<eng::UiSlider>("/Canvas/SplashScreen/Spare").value(), 0.5f);

  w.seconds(9.9);
  EXPECT_TRUE(splashShown());
  EXPECT_FALSE(menuShown());
  EXPECT_NEAR(bar(), 0.99f, 0.002f);
  EXPECT_EQ(w.prefs().getInt("Done"), 0);

  w.seconds(0.15);
  EXPECT_FALSE(splashShown());
  EXPECT_TRUE(menuShown());
  EXPECT_EQ(bar(), 1.0f);
  EXPECT_EQ(w.prefs().getInt("Done"), 1);
  EXPECT_EQ(w.countLogged("SplashScreen"), 1);
}

TEST_F(SplashTest, StandsStillAtTimeScaleZero) {
  w->setTimeScale(0);
  w.load(kScene);
  w.seconds(20);
  EXPECT_EQ(bar(), 0.0f);
  EXPECT_TRUE(splashShown());
}

TEST_F(SplashTest, LoadingTheSceneAgainStartsTheBarFromZero) {
  w.load(kScene, "MainMenu");
  w.seconds(10.1);
  ASSERT_TRUE(menuShown());
  ASSERT_EQ(w.prefs().getInt("Done"), 1);

  w.load(kScene, "MainMenu");  // back from a level
  w.frames(1);
  EXPECT_TRUE(splashShown());
  EXPECT_FALSE(menuShown());
  EXPECT_LT(bar(), 0.01f);
  EXPECT_EQ(w.prefs().getInt("Done"), 0);
}

}  // namespace
