// Water and drop zones fail the level as soon as the taxi is in, at any speed.
#include "city/WaterCollision.h"

#include <gtest/gtest.h>

#include "city/CityFixture.h"
#include "state/Constants.h"

using namespace citytest;

// Runs one scenario for each kind of zone, pairing the isWater flag with its expected message: a
// car placed in the volume must change nothing, then the taxi must fail the level.
class WaterCollisionZone : public ::testing::TestWithParam<std::pair<bool, const char*>> {};

TEST_P(WaterCollisionZone, TaxiAtRestDroppedInFailsWithTheZonesText) {
  auto [isWater, text] = GetParam();
  test::TestWorld w;
  w.load(scene({
      failureScreens(),
      R"({"name": "Zone", "position": [0, -2, 30], "components": [
          {"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 10]},
          {"type": "WaterCollision", "isWater": )" +
          std::string(isWater ? "true" : "false") + "}]}",
      taxi({0, 0, 0}),
      taxi({20, 0, 0}, "Car", "car"),
  }));
  w.frames(1);
  // Goes in before the taxi, since GameFailed must still be false when checked.
  place(w, "/Car", {0, -2, 30});  // not the taxi: nothing happens
  w.seconds(1);
  EXPECT_FALSE(game::Constants::GameFailed);

  place(w, "/Taxi", {0, -2, 30});
  w.frames(1);
  EXPECT_TRUE(game::Constants::GameFailed);
  EXPECT_EQ(game::Constants::levelFailMessage, text);
  // The pedestrian test sees the screen about half a second after failure, so 0.55 s just covers
  // that delay.
  w.seconds(0.55);
  EXPECT_TRUE(failureShown(w));
  EXPECT_EQ(failureText(w), text);
}

// Names come from the flag alone, so a second pair with the same flag would clash.
INSTANTIATE_TEST_SUITE_P(Zones, WaterCollisionZone,
                         ::testing::Values(std::pair{true, "You drop into water..."},
                                           std::pair{false, "You dropped..."}),
                         [](const auto& info) { return info.param.first ? "Water" : "Drop"; });
