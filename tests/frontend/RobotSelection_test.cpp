// The garage: first-run seeding, the ring of taxis, the shared selected taxi, buying, the price and cash
// texts, the stat bars and the camera clip.
#include <gtest/gtest.h>

#include "engine/motion/ClipPlayer.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "frontend/RobotSelection.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

// Four taxis (one more than the seeding writes keys for); the speed targets show where each bar stops.
constexpr const char* kScene = R"({"objects": [
  {"name": "Showroom", "children": [
    {"name": "Taxi0"}, {"name": "Taxi1"}, {"name": "Taxi2"}, {"name": "Taxi3"},
    {"name": "Camera", "components": [{"type": "ClipPlayer", "clips": ["RobotViewAnim"]}]}]},
  {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "Garage", "components": [{"type": "RobotSelection",
       "Taxis": ["/Showroom/Taxi0", "/Showroom/Taxi1", "/Showroom/Taxi2", "/Showroom/Taxi3"],
       "TaxiPrices": [0, 25000, 30000, 60000],
       "cameraAnim": "/Showroom/Camera",
       "playButton": "./Play", "buyButton": "./Buy",
       "totalCashText": "./Cash", "priceText": "./Price",
       "speed": "./Speed", "power": "./Power", "torque": "./Torque",
       "speed_": [1.0, 0.52, 0.0, 0.5],
       "power_": [0.3, 0.6, 0.9, 0.2],
       "torque_": [0.25, 0.5, 0.75, 1.0]}],
     "children": [
       {"name": "Play"}, {"name": "Buy", "active": false},
       {"name": "Cash", "components": [{"type": "UiText"}]},
       {"name": "Price", "components": [{"type": "UiText"}]},
       {"name": "Speed", "components": [{"type": "UiSlider", "value": 0.3}]},
       {"name": "Power", "components": [{"type": "UiSlider"}]},
       {"name": "Torque", "components": [{"type": "UiSlider"}]}]}]}]})";

// There is no SetUp here: each test calls start itself, so it can first store the preferences that
// the garage is to find when it starts.
class RobotSelectionTest : public ::testing::Test {
 protected:
  game::RobotSelection& garage() { return w.get<game::RobotSelection>("/Canvas/Garage"); }
  // Lists the active taxis by number in ascending order, so "0" means taxi 0 and no other, and an
  // empty string means none.
  std::string shownTaxis() {
    std::string s;
    for (int i = 0; i < 4; ++i)
      if (w.object("/Showroom/Taxi" + std::to_string(i)).activeSelf()) s += std::to_string(i);
    return s;
  }
  bool shown(const char* path) { return w.object(path).activeSelf(); }
  std::string text(const char* path) { return w.get<eng::UiText>(path).text; }
  float bar(const char* name) { return w.get<eng::UiSlider>(std::string("/Canvas/Garage/") + name).value(); }
  // The garage starts during this one frame, which also makes the first step of the bars' timing.
  void start() {
    w.load(kScene, "MainMenu");
    w.frames(1);
  }

  test::TestWorld w;
};

TEST_F(RobotSelectionTest, FirstRunSeedsCashAndOwnershipOfTheFirstThreeTaxis) {
  w.prefs().setInt("totalCoins", 777);  // from before the garage ever ran: replaced
  start();
  EXPECT_EQ(w.prefs().getInt("totalCoins"), 0);
  EXPECT_EQ(w.prefs().getInt("selectedTaxi0"), 1);
  // hasKey tells a stored 0 from an entry that was never written.
  EXPECT_TRUE(w.prefs().hasKey("selectedTaxi1"));
  EXPECT_EQ(w.prefs().getInt("selectedTaxi1"), 0);
  EXPECT_TRUE(w.prefs().hasKey("selectedTaxi2"));
  EXPECT_EQ(w.prefs().getInt("selectedTaxi2"), 0);
  EXPECT_FALSE(w.prefs().hasKey("selectedTaxi3"));
  EXPECT_TRUE(w.logged("pref set"));
  EXPECT_EQ(shownTaxis(), "0");
  EXPECT_EQ(game::Constants::selectedTaxi, 0);
  EXPECT_EQ(text("/Canvas/Garage/Cash"), "0");
  EXPECT_EQ(text("/Canvas/Garage/Price"), "0$");
}

TEST_F(RobotSelectionTest, LaterStartsLeaveCashAndOwnershipAlone) {
  // Stored ownership keeps the seeding from running; stored cash alone did not in the test above.
  w.prefs().setInt("selectedTaxi0", 1);
  w.prefs().setInt("selectedTaxi2", 1);
  // An empty purse must not be taken for a first run.
  w.prefs().setInt("totalCoins", 0);
  game::Constants::selectedTaxi = 2;  // the choice of an earlier visit is not restored
  start();
  EXPECT_EQ(w.prefs().getInt("totalCoins"), 0);
  EXPECT_EQ(w.prefs().getInt("selectedTaxi2"), 1);
  // The gap is left as it is: a start without seeding does not fill in single missing keys.
  EXPECT_FALSE(w.prefs().hasKey("selectedTaxi1"));
  EXPECT_FALSE(w.logged("pref set"));
  EXPECT_EQ(game::Constants::selectedTaxi, 0);
}

TEST_F(RobotSelectionTest, NextAndPreviousWrapInARingAndTheSelectedTaxiFollows) {
  // Owned taxis 0 and 3 sit next to each other across the wrap, while 1 and 2 are for sale, so the
  // walk meets both button states.
  w.prefs().setInt("selectedTaxi0", 1);
  w.prefs().setInt("selectedTaxi3", 1);
  start();
  struct Step {
    bool next;
    int taxi;
    bool owned;
  };
  // From taxi 0, two steps back give 3 and 2, and three steps forward give 3, 0 and 1, so the ring
  // is crossed once in each direction.
  const Step steps[] = {
      {false, 3, true}, {false, 2, false}, {true, 3, true}, {true, 0, true}, {true, 1, false}};
  for (const Step& s : steps) {
    if (s.next)
      garage().NextRobot();
    else
      garage().PrevRobot();
    // The buttons are checked one frame after the move.
    w.frames(1);
    SCOPED_TRACE(s.taxi);
    EXPECT_EQ(garage().counter, s.taxi);
    EXPECT_EQ(game::Constants::selectedTaxi, s.taxi);
    EXPECT_EQ(shownTaxis(), std::to_string(s.taxi));
    EXPECT_EQ(shown("/Canvas/Garage/Play"), s.owned);
    EXPECT_EQ(shown("/Canvas/Garage/Buy"), !s.owned);
  }
  // The walk ends on taxi 1, whose price is 25000.
  EXPECT_EQ(text("/Canvas/Garage/Price"), "25000$");
  // Previous names the new taxi and its stored ownership value.
  EXPECT_TRUE(w.logged("1   :   selectedTaxi3"));
  EXPECT_TRUE(w.logged("0   :   selectedTaxi2"));
}

TEST_F(RobotSelectionTest, BuyingNeedsCashThatCoversThePriceAndSwapsTheButtons) {
  start();
  garage().NextRobot();
  garage().NextRobot();  // taxi 2, price 30000
  // One short of the price: neither the cash nor the ownership may change.
  w.prefs().setInt("totalCoins", 29999);
  garage().Buy();
  w.frames(1);
  EXPECT_EQ(w.prefs().getInt("totalCoins"), 29999);
  EXPECT_EQ(w.prefs().getInt("selectedTaxi2"), 0);
  EXPECT_TRUE(shown("/Canvas/Garage/Buy"));
  EXPECT_FALSE(shown("/Canvas/Garage/Play"));

  // Cash equal to the price is enough: 30000 - 30000 leaves 0.
  w.prefs().setInt("totalCoins", 30000);
  garage().Buy();
  w.frames(1);
  EXPECT_EQ(w.prefs().getInt("totalCoins"), 0);
  EXPECT_EQ(text("/Canvas/Garage/Cash"), "0");
  EXPECT_EQ(w.prefs().getInt("selectedTaxi2"), 1);
  EXPECT_TRUE(shown("/Canvas/Garage/Play"));
  EXPECT_FALSE(shown("/Canvas/Garage/Buy"));
  EXPECT_TRUE(w.logged("2    :    selectedTaxi2"));
}

TEST_F(RobotSelectionTest, EachBarStopsOnTheLastStepBelowItsTarget) {
  start();  // taxi 0: speed target 1.0
  // Half a second is 30 frames, more than the 20 steps from 0 to 0.95. Steps are 0.05 and the bar
  // stays strictly below its target, so targets 1.0, 0.3 and 0.25 end at 0.95, 0.25 and 0.2.
  w.seconds(0.5);
  EXPECT_NEAR(bar("Speed"), 0.95f, 1e-5f);
  EXPECT_NEAR(bar("Power"), 0.25f, 1e-5f);
  EXPECT_NEAR(bar("Torque"), 0.2f, 1e-5f);
  garage().NextRobot();  // taxi 1: 0.52
  // 0.52 is not a multiple of 0.05; the last step below it is 0.5.
  w.seconds(0.5);
  EXPECT_NEAR(bar("Speed"), 0.5f, 1e-5f);
  garage().NextRobot();  // taxi 2: 0 sets nothing
  // No step lies below a target of 0, so the bar keeps the 0.5 of taxi 1.
  w.seconds(0.5);
  EXPECT_NEAR(bar("Speed"), 0.5f, 1e-5f);
}

TEST_F(RobotSelectionTest, BarClimbsOneStepPerFrame) {
  start();
  std::vector<float> seen;
  // Each sample is taken before its frame runs, so seen[0] is the state that start left behind.
  for (int i = 0; i < 25; ++i) {
    seen.push_back(bar("Speed"));
    w.frames(1);
  }
  // The start frame's first wait, then 0, 0.05, ... 0.95 one frame apart, then it holds.
  EXPECT_FLOAT_EQ(seen[0], 0.3f);
  // Sample 1 + k holds step k: seen[1] is 0, seen[14] is 0.65 and seen[20] is 0.95. The tolerance
  // absorbs the rounding of float steps.
  for (int k = 0; k < 20; ++k) EXPECT_NEAR(seen[1 + k], 0.05f * k, 1e-5f) << k;
  EXPECT_NEAR(seen[24], 0.95f, 1e-5f);
}

TEST_F(RobotSelectionTest, CameraButtonPlaysTheViewClipForwardsAndBackFromItsEnd) {
  start();
  auto& camera = w.get<eng::ClipPlayer>("/Showroom/Camera");
  garage().FireCheckDown();
  EXPECT_TRUE(camera.isPlaying("RobotViewAnim"));
  EXPECT_EQ(camera.state("RobotViewAnim").speed, 1.0f);
  w.seconds(0.2);
  garage().FireCheckUp();  // released early: jumps to the end and runs back
  // Held by reference, so the checks after the wait read the clip as it stands then.
  auto& s = camera.state("RobotViewAnim");
  EXPECT_EQ(s.speed, -1.0f);
  EXPECT_FLOAT_EQ(s.time, s.length());
  // The way back starts at the clip's end, so it takes the full length although only 0.2 s had
  // played forwards; 0.1 s is added as a margin.
  w.seconds(s.length() + 0.1);
  EXPECT_FALSE(camera.isPlaying());
  EXPECT_EQ(s.time, 0.0f);
}

}  // namespace
