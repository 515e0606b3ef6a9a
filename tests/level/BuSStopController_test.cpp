// The bus stop: how many passengers board and along which paths, a stop with fewer passengers than drawn,
// and a served point that cannot be served again.
#include <gtest/gtest.h>

#include <map>

#include "engine/motion/PathContainer.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/BoxCollider.h"
#include "level/BuSStopController.h"
#include "level/LevelController.h"
#include "level/LevelFixture.h"
#include "level/PassengerController.h"

namespace {

using leveltest::Level;

std::vector<eng::Ref<eng::PathContainer>> taxiPaths(test::TestWorld& w) {
  return w.get<game::PickandDropController>("/Taxi").paths;
}

TEST(BuSStopController, SendsOneToThreePassengersEquallyOftenAndCountsThem) {
  test::TestWorld w;
  game::Constants::level = 0;
  w.load(leveltest::levelScene({}));
  w.frames(2);
  ASSERT_EQ(taxiPaths(w).size(), 3u);
  auto& stop = w.get<game::BuSStopController>("/Levels/L0/Pick1/Point");
  std::map<int, int> seen;
  for (int i = 0; i < 600; ++i) {
    stop.PickPassengers(eng::Value::refs(taxiPaths(w)));
    seen[game::Constants::pickPassengerCount]++;
  }
  ASSERT_EQ(seen.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_GT(seen[n], 150) << n << " passengers";
    EXPECT_LT(seen[n], 250) << n << " passengers";
  }
}

TEST(BuSStopController, PassengerIWalksPathIAndTheSeatPointsOpen) {
  test::TestWorld w;
  game::Constants::level = 0;
  w.load(leveltest::levelScene({}));
  w.frames(2);
  game::LevelController::instance->ActivePickAndDropPositions();
  Level lv(w);
  lv.park("Pick1");
  w.frames(1);  // the pick-up routine sends the message
  const int sent = game::Constants::pickPassengerCount;
  auto paths = taxiPaths(w);
  for (int i = 0; i < 3; ++i) {
    auto& mover = w.get<eng::PathMover>(eng::str("/Levels/L0/Pick1/Point/Passenger", i + 1));
    SCOPED_TRACE(testing::Message() << "passenger " << i + 1 << " of " << sent);
    eng::BoxCollider* seat =
        paths[i]->transform().find("sitpoint")->object().getComponent<eng::BoxCollider>();
    if (i < sent) {
      EXPECT_TRUE(mover.path == paths[i].get());
      EXPECT_TRUE(mover.isMoving());
      EXPECT_TRUE(seat->enabled());
    } else {
      EXPECT_FALSE(mover.isMoving());
      EXPECT_FALSE(seat->enabled());
    }
  }
  EXPECT_TRUE(w.logged("pick"));
  EXPECT_EQ(w.countLogged("pick"), sent);
  // The served point has lost its volume by the end of the frame: nothing can park there again.
  EXPECT_EQ(w.object("/Levels/L0/Pick1/Point").getComponent<eng::BoxCollider>(), nullptr);
}

// A stop holding fewer passengers than the number drawn sends those it has, and the taxi waits for
// exactly those: the boarding completes and control returns.
TEST(BuSStopController, AShortStopSendsWhatItHasAndBoardingStillCompletes) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    test::WorldOptions options;
    options.seed = seed;
    test::TestWorld w(options);
    game::Constants::level = 0;
    leveltest::FixtureOptions fixture;
    fixture.passengersPerStop = 1;
    w.load(leveltest::levelScene(fixture));
    w.frames(2);
    game::LevelController::instance->ActivePickAndDropPositions();
    Level lv(w);
    lv.park("Pick1");
    w.frames(1);
    EXPECT_EQ(game::Constants::pickPassengerCount, 1);
    ASSERT_TRUE(w.stepUntil([&] { return !lv.frozen(); }, 20)) << "the taxi stayed frozen";
    EXPECT_EQ(w.object("/Taxi").getComponentsInChildren<game::PassengerController>().size(), 1u);
  }
}

TEST(BuSStopController, DropOffRemovesThePointsVolumes) {
  test::TestWorld w;
  game::Constants::level = 0;
  w.load(leveltest::levelScene({}));
  w.frames(2);
  auto& stop = w.get<game::BuSStopController>("/Levels/L0/Drop1/Point");
  w.world().sendMessage(stop.object(), "DropPassengers", eng::Value::refs(taxiPaths(w)));
  EXPECT_TRUE(w.logged("drop passengers here "));
  w.frames(1);
  EXPECT_EQ(stop.object().getComponent<eng::BoxCollider>(), nullptr);
}

}  // namespace
