// The road network the autopilot plans on: reading it from a scene's settings, and the routes it gives.
#include "route/RoadGraph.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "route/RoutePath.h"

namespace {

using route::RoadGraph;
using json = nlohmann::json;

struct BadRoads {
  const char* text;
  const char* error;
};

class RoadGraphRejects : public ::testing::TestWithParam<BadRoads> {};

TEST_P(RoadGraphRejects, BadInputWithOneLineNamingThePlace) {
  std::string error;
  EXPECT_FALSE(RoadGraph::fromJson(json::parse(GetParam().text), error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoadGraphRejects,
    ::testing::Values(BadRoads{R"([1, 2])", "roads: expected an object with \"nodes\" and \"edges\""},
                      BadRoads{R"({"edges": []})", "roads.nodes: expected an array of [x, y, z] points"},
                      BadRoads{R"({"nodes": [[0, 0, 0], [0, 0, "x"]], "edges": []})",
                               "roads.nodes[1]: expected [x, y, z] with three finite numbers"},
                      BadRoads{R"({"nodes": [[0, 0, 0], [0, 0, 10]], "edges": [[0, 1], [1, 5]]})",
                               "roads.edges[1]: node 5 does not exist (there are 2 nodes)"},
                      BadRoads{
                          R"({"nodes": [[0, 0, 0], [0, 0, 10]], "edges": [[0, 1, "wide"]]})",
                          "roads.edges[0]: expected [a, b] or [a, b, laneOffset] with node indexes a and b"},
                      BadRoads{R"({"nodes": [[0, 0, 0], [0, 0, 0]], "edges": [[0, 1]]})",
                               "roads.edges[0]: nodes 0 and 1 are at the same place"}));

// Two streets crossing at the origin, each two-way with lanes 2 m right of the centre line, and a
// one-way loop round the block to the north-east.
RoadGraph crossing() {
  std::string error;
  auto g = RoadGraph::fromJson(json::parse(R"({
      "nodes": [[0, 0, 0], [0, 0, 100], [100, 0, 0], [0, 0, -100], [-100, 0, 0], [100, 0, 100]],
      "edges": [[0, 1, 2], [1, 0, 2], [0, 2, 2], [2, 0, 2], [0, 3, 2], [3, 0, 2], [0, 4, 2], [4, 0, 2],
                [1, 5], [5, 2]]})"),
                               error);
  EXPECT_TRUE(g) << error;
  return *g;
}

float length(const std::vector<glm::vec3>& points) {
  return route::RoutePath(points).length();
}
float apart(glm::vec3 a, glm::vec3 b) {
  return glm::length(a - b);
}

TEST(RoadGraph, TurnsAtTheCrossingWhereTheTwoLanesMeet) {
  auto g = crossing();
  // Heading north from the south, to the eastbound lane east of the crossing: a right turn.
  auto r = g.route({2, 0, -60}, {0, 0, 1}, {60, 0, -2}, {1, 0, 0});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_LT(apart(r[0], {2, 0, -60}), 1e-3f);
  EXPECT_LT(apart(r[1], {2, 0, -2}), 1e-3f);  // the inner corner of the two lanes
  EXPECT_LT(apart(r[2], {60, 0, -2}), 1e-3f);
  // A left turn onto the westbound lane crosses the other way's lane to its outer corner.
  r = g.route({2, 0, -60}, {0, 0, 1}, {-60, 0, 2}, {-1, 0, 0});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_LT(apart(r[1], {2, 0, 2}), 1e-3f);
}

TEST(RoadGraph, EntersOnTheLaneThatRunsTheWayTheCarFaces) {
  auto g = crossing();
  // Between the two lanes of the north-south street, facing south: the southbound lane (x = -2).
  auto r = g.route({0, 0, 60}, {0, 0, -1}, {-2, 0, -60}, {0, 0, -1});
  ASSERT_GE(r.size(), 2u);
  EXPECT_LT(apart(r.front(), {-2, 0, 60}), 1e-3f);
  EXPECT_LT(apart(r.back(), {-2, 0, -60}), 1e-3f);
  EXPECT_NEAR(length(r), 120.0f, 0.01f);
}

TEST(RoadGraph, GoesRoundTheBlockRatherThanTurnBackOnTheSpot) {
  auto g = crossing();
  // The goal lies behind the car on its own lane: north, round the one-way loop, back west and south.
  auto r = g.route({2, 0, 50}, {0, 0, 1}, {2, 0, 20}, {0, 0, 1});
  ASSERT_FALSE(r.empty());
  EXPECT_NEAR(length(r), 50 + 100 + 100 + 100 + 20, 10.0f);
  EXPECT_LT(glm::length(r.back() - glm::vec3(2, 0, 20)), 0.01f);
}

TEST(RoadGraph, NothingWhenNoLaneIsNearOrTheGoalCannotBeReached) {
  auto g = crossing();
  EXPECT_TRUE(g.route({500, 0, 500}, {0, 0, 1}, {2, 0, 20}, {0, 0, 1}).empty());
  std::string error;
  auto oneWay = RoadGraph::fromJson(
      json::parse(R"({"nodes": [[0, 0, 0], [0, 0, 100], [0, 0, 200]], "edges": [[0, 1], [1, 2]]})"), error);
  ASSERT_TRUE(oneWay);
  // Back along a one-way street there is no way at all.
  EXPECT_TRUE(oneWay->route({0, 0, 150}, {0, 0, 1}, {0, 0, 50}, {0, 0, 1}).empty());
  EXPECT_FALSE(oneWay->route({0, 0, 50}, {0, 0, 1}, {0, 0, 150}, {0, 0, 1}).empty());
}

}  // namespace
