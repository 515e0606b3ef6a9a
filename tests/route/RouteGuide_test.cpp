// The guidance route to the active stop, in the small level scene with a two-way street laid along its
// stops.
#include "route/RouteGuide.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../level/LevelFixture.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

using leveltest::Level;

class RouteGuideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::Constants::level = 0;
    nlohmann::json doc = nlohmann::json::parse(leveltest::levelScene({}));
    // The stops stand at x = 0 facing +z; the street's lanes run 2.5 m either side of x = 2.5, with a
    // turning loop at each end.
    doc["settings"]["roads"] = nlohmann::json::parse(R"({
        "nodes": [[2.5, 0, -40], [2.5, 0, 260], [20, 0, 260], [20, 0, -40]],
        "edges": [[0, 1, -2.5], [1, 0, -2.5], [1, 2], [2, 3], [3, 0]]})");
    w.load(doc.dump());
    w.frames(1);
  }
  void TearDown() override { eng::Time::setTimeScale(1); }

  // Confirms the objective and answers the first call: the first pick-up opens.
  void startJob() {
    level.click("/Canvas/Objective/Ok");
    level.takeCall();
  }

  test::TestWorld w;
  Level level{w};
  route::RouteGuide guide;
};

TEST_F(RouteGuideTest, LeadsToTheOpenStopAndShortensAsTheTaxiGoesAlongIt) {
  const glm::vec3 north(0, 0, 1);
  EXPECT_FALSE(guide.query(w.world(), {0, 0, 0}, north)) << "no stop is open before the call";

  startJob();
  auto r = guide.query(w.world(), {0, 0, 0}, north);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->pickUp);
  EXPECT_EQ(r->source, route::RoutePlan::Source::Roads);
  EXPECT_NEAR(r->stop.z, 20.0f + 0.7f, 0.5f);
  EXPECT_NEAR(r->length, 20.7f, 3.0f);
  EXPECT_LT(glm::length(r->points.back() - r->stop), 0.5f);

  // Along the route: the rest of the same plan, its length the distance still to go.
  r = guide.query(w.world(), {0, 0, 10}, north);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->length, 10.7f, 1.5f);
  EXPECT_NEAR(r->points.front().z, 10.0f, 0.5f);

  // Facing the wrong way: the legal way turns round the loop at the far end, so it is much longer.
  guide.reset();
  r = guide.query(w.world(), {5, 0, 0}, -north);
  ASSERT_TRUE(r);
  EXPECT_GT(r->length, 100.0f);
  EXPECT_LT(glm::length(r->points.back() - r->stop), 0.5f);
}

TEST_F(RouteGuideTest, PlansAgainWhenTheTaxiStraysFromTheRoute) {
  startJob();
  ASSERT_TRUE(guide.query(w.world(), {0, 0, 0}, {0, 0, 1}));
  w.seconds(1.0);  // past the wait between plans
  auto r = guide.query(w.world(), {-15, 0, 5}, {0, 0, 1});
  ASSERT_TRUE(r);
  EXPECT_LT(glm::length(r->points.front() - glm::vec3(-15, 0, 5)), 1.0f) << "the route starts at the taxi";
}

}  // namespace
