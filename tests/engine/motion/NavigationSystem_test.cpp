// The navigation mesh built at scene load and the queries on it: routes, nearest points, connectivity,
// scene settings and faulty surfaces.
#include "engine/motion/NavigationSystem.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/motion/NavFixture.h"
#include "engine/motion/NavMesh.h"
#include "engine/motion/NavigationSurface.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

using navtest::onRing;
using navtest::roadRing;

namespace {

// Builds navigation meshes and asks them for routes, nearest points and islands, first through
// whole scenes and then on NavMesh alone. The system tests load roads into a fresh world, where
// the mesh comes from the scene's NavigationSurface components and settings, and fetch the system
// from that world through this helper. A change made after loading is followed by an explicit
// rebuild before the mesh is queried again. The last two tests skip the scene: they fill a
// NavGeometry with boxes, build a NavMesh from it and look at the result directly.
eng::NavigationSystem& nav(test::TestWorld& w) {
  return w->system<eng::NavigationSystem>();
}

TEST(NavigationSystem, RouteAcrossTheRingFollowsTheRoadsNotTheHole) {
  test::TestWorld w;
  w.load(roadRing());
  ASSERT_TRUE(nav(w).hasMesh());
  EXPECT_TRUE(nav(w).isConnected());

  eng::NavPath path = nav(w).findPath({-30, 0, -30}, {30, 0, 30});
  // A straight line across the hole would have two points and be about 84.9 m long (60 by 60 m),
  // so three points and the lower length bound both rule it out.
  ASSERT_GE(path.points.size(), 3u);
  EXPECT_TRUE(path.complete);
  // Around two sides of the ring (120 m along the middle; less where it cuts the corners), never across.
  EXPECT_GT(path.length(), 100.0f);
  EXPECT_LT(path.length(), 125.0f);
  for (size_t i = 0; i < path.points.size(); ++i) {
    EXPECT_TRUE(onRing(path.points[i])) << "corner " << i;
    if (i > 0) {
      // Corners on the ring do not prove the way between them is: the straight line from start to
      // goal has both ends on the road but its midpoint at the origin, in the hole.
      EXPECT_TRUE(onRing((path.points[i - 1] + path.points[i]) * 0.5f)) << "segment " << i;
    }
  }
  EXPECT_LT(navtest::flatDistance(path.points.front(), {-30, 0, -30}), 0.01f);
  EXPECT_LT(navtest::flatDistance(path.points.back(), {30, 0, 30}), 0.01f);
}

TEST(NavigationSystem, PointsFarFromTheRoadsAreOffTheMesh) {
  test::TestWorld w;
  w.load(roadRing());
  // Just beside the road (inside the margin the mesh keeps from its edge) snaps onto it...
  auto near = nav(w).nearestPoint({0, 0.5f, 33.8f});
  ASSERT_TRUE(near.has_value());
  // The road ends at z = 34, so a query at 33.8 has to be moved inwards by about 0.8 m, and from y
  // = 0.5 down to the surface.
  EXPECT_LE(near->z, 33.01f);
  EXPECT_NEAR(near->y, 0.0f, 0.2f);
  // ...the middle of the hole, 26 m from any road, does not.
  EXPECT_FALSE(nav(w).nearestPoint({0, 0, 0}).has_value());
  // A goal with no mesh near it gives an empty path, unlike a goal on another island, which gives
  // a partial one.
  EXPECT_TRUE(nav(w).findPath({-30, 0, -30}, {0, 0, 0}).empty());
}

TEST(NavigationSystem, SeparateRoadIsASecondIslandAndRoutesToItStopShort) {
  test::TestWorld w;
  w.load(roadRing(R"({"name": "Far", "position": [200, -0.25, 0],
                      "components": [{"type": "NavigationSurface", "size": [40, 0.5, 8]}]})"));
  // The far road covers x = 180 to 220 with its top at y = 0, level with the ring but about 146 m
  // from its edge, so no link can form.
  EXPECT_EQ(nav(w).islandCount(), 2);
  EXPECT_FALSE(nav(w).isConnected());
  eng::NavPath path = nav(w).findPath({-30, 0, -30}, {200, 0, 0});
  // Callers must check complete as well as empty: a route to an unreachable island still has
  // points, and they end on the island it started from.
  ASSERT_FALSE(path.empty());
  EXPECT_FALSE(path.complete);
  EXPECT_TRUE(onRing(path.points.back()));
}

TEST(NavigationSystem, SceneSettingsTuneTheMarginKeptFromRoadEdges) {
  for (float radius : {1.0f, 2.0f}) {
    test::TestWorld w;
    w.load(roadRing("", R"({"agentRadius": )" + std::to_string(radius) + "}"));
    EXPECT_FLOAT_EQ(nav(w).settings().agentRadius, radius);
    // The cells have to be fine enough to resolve the margin: a radius of 1 allows cells of at
    // most 0.5.
    EXPECT_LE(nav(w).lastBuild().cellSize, radius * 0.5f);
    auto p = nav(w).nearestPoint({0, 0, 33.9f});  // the road's outer edge is z = 34
    ASSERT_TRUE(p.has_value());
    // With radius 2 the query at z = 33.9 should land near z = 32; the 0.35 leaves room for the
    // rounding to cells.
    EXPECT_NEAR(34.0f - p->z, radius, 0.35f) << "radius " << radius;
  }
}

TEST(NavigationSystem, FaultySettingsAreReportedByNameAndTheDefaultsUsed) {
  test::TestWorld w;
  // One value out of range, one unknown key and one value of the wrong type. The misspelt key is
  // needed as it stands, since it is what produces the second expected message.
  w.load(roadRing("", R"({"cellSize": -1, "agentHeigth": 2, "maxSlope": "steep"})"));
  EXPECT_TRUE(nav(w).hasMesh());
  EXPECT_FLOAT_EQ(nav(w).settings().cellSize, eng::NavSettings{}.cellSize);
  auto errors = w.errors();
  // The exact count shows that one faulty setting neither hides the others nor adds follow-up
  // errors.
  EXPECT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
  for (const char* expected :
       {"error: scenes/Test.json: settings.navigation.cellSize: expected a number above 0",
        "error: scenes/Test.json: settings.navigation.agentHeigth: unknown setting",
        "error: scenes/Test.json: settings.navigation.maxSlope: expected a number"})
    EXPECT_EQ(w.countLogged(expected), 1) << expected;
}

TEST(NavigationSystem, SurfaceWithoutAShapeIsReportedAndLeftOut) {
  test::TestWorld w;
  w.load(roadRing(R"({"name": "Blank", "components": [{"type": "NavigationSurface"}]})"));
  // One surface without a shape costs only itself; the ring's own surfaces still give a mesh.
  EXPECT_TRUE(nav(w).hasMesh());
  ASSERT_EQ(w.errors().size(), 1u);
  EXPECT_NE(w.errors()[0].find("scenes/Test.json: /Blank: NavigationSurface: no size"), std::string::npos);
}

TEST(NavigationSystem, SurfacesTakeTheirShapeFromSolidColliders) {
  struct Case {
    const char* what;
    const char* components;
    bool walkable;
  };
  const Case cases[] = {
      {"box collider", R"({"type": "BoxCollider", "size": [8, 0.5, 40], "center": [0, -0.25, 0]})", true},
      {"mesh collider plane", R"({"type": "MeshCollider", "plane": [8, 40]})", true},
      {"mesh collider triangles, facing down",
       R"({"type": "MeshCollider", "vertices": [[-4, 0, -20], [4, 0, -20], [4, 0, 20], [-4, 0, 20]],
           "triangles": [0, 1, 2, 0, 2, 3]})",
       true},
      {"trigger box only", R"({"type": "BoxCollider", "isTrigger": true, "size": [8, 0.5, 40]})", false},
  };
  for (const Case& c : cases) {
    test::TestWorld w;
    // Rotated a quarter turn and raised: the shape is taken in world space.
    w.load(std::string(R"({"objects": [{"name": "Road", "position": [100, 2, 0], "rotation": [0, 90, 0],
        "components": [{"type": "NavigationSurface"}, )") +
           c.components + "]}]}");
    // The shape is 8 wide and 40 long along its local z. After the quarter turn it covers x = 80
    // to 120 and z = -4 to 4, so x = 110 is on it only if the rotation was applied; unturned it
    // would end at x = 104.
    auto p = nav(w).nearestPoint({110, 2, 0});
    EXPECT_EQ(p.has_value(), c.walkable) << c.what;
    if (p) {
      EXPECT_NEAR(p->y, 2.0f, 0.2f) << c.what;
      // Without the turn, z = 12 would lie on the road (z = -20 to 20); with it the point is 8 m
      // off.
      EXPECT_FALSE(nav(w).nearestPoint({100, 2, 12}).has_value()) << c.what << ": the road runs along x";
    } else {
      EXPECT_EQ(w.countLogged("/Road: NavigationSurface: no size and no solid"), 1) << c.what;
    }
  }
}

TEST(NavigationSystem, DisabledAndInactiveSurfacesAreNotWalkableAndRebuildTakesUpChanges) {
  test::TestWorld w;
  w.load(roadRing(R"({"name": "Spur", "active": false, "position": [30, -0.25, 60],
                      "components": [{"type": "NavigationSurface", "size": [8, 0.5, 52]}]})"));
  // North is the side at z = 30. With it gone, the query at its middle is 26 m from the sides at x
  // = -30 and 30, too far to snap.
  w.get<eng::NavigationSurface>("/Roads/North").setEnabled(false);
  nav(w).rebuild();
  EXPECT_FALSE(nav(w).nearestPoint({0, 0, 30}).has_value());
  // The spur covers z = 34 to 86 at x = 30, so this point would be on it if inactive objects were
  // counted.
  EXPECT_FALSE(nav(w).nearestPoint({30, 0, 70}).has_value());

  w.object("/Spur").setActive(true);
  nav(w).rebuild();
  EXPECT_TRUE(nav(w).nearestPoint({30, 0, 70}).has_value());
}

TEST(NavigationSystem, LoadingTheSameRoadsAgainKeepsTheMesh) {
  test::TestWorld w;
  w.load(roadRing());
  EXPECT_FALSE(nav(w).lastBuild().kept);
  w.load(roadRing());
  // The second load brings equal surfaces and settings, so the existing mesh stays in use and
  // still has to answer queries.
  EXPECT_TRUE(nav(w).lastBuild().kept);
  EXPECT_TRUE(nav(w).isConnected());
  w.load(roadRing("", R"({"agentRadius": 1.5})"));  // other settings: built anew
  EXPECT_FALSE(nav(w).lastBuild().kept);
  EXPECT_FLOAT_EQ(nav(w).settings().agentRadius, 1.5f);
}

TEST(NavigationSystem, SceneWithoutSurfacesHasNoMeshAndQueriesFindNothing) {
  // Having no surfaces at all is a valid scene: queries come back empty and nothing is logged,
  // unlike a surface that lacks a shape.
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "Nothing"}]})");
  EXPECT_FALSE(nav(w).hasMesh());
  EXPECT_EQ(nav(w).islandCount(), 0);
  EXPECT_FALSE(nav(w).nearestPoint({0, 0, 0}).has_value());
  EXPECT_TRUE(nav(w).findPath({0, 0, 0}, {1, 0, 1}).empty());
  EXPECT_TRUE(w.errors().empty());
}

TEST(NavMesh, BoxTopIsWalkableWhateverItsPoseUnlessTooSteep) {
  struct Case {
    const char* pose;
    glm::mat4 toWorld;
    bool walkable;
  };
  glm::mat4 I(1.0f);
  glm::vec3 x(1, 0, 0);
  // Turning the box over puts its former underside on top, and mirroring reverses the winding of
  // its triangles; neither may cost the walkable top.
  const Case cases[] = {{"level", I, true},
                        {"tilted 12 degrees", glm::rotate(I, glm::radians(12.0f), x), true},
                        {"tilted 45 degrees", glm::rotate(I, glm::radians(45.0f), x), false},
                        {"upside down", glm::rotate(I, glm::radians(180.0f), x), true},
                        {"mirrored", glm::scale(I, glm::vec3(-1, 1, 1)), true}};
  for (const Case& c : cases) {
    eng::NavGeometry geo;
    geo.addBox(c.toWorld, {0, 0, 0}, {20, 0.5f, 20});
    eng::NavMesh mesh;
    eng::NavBuildReport r = mesh.build(geo, {});
    // A build that finds nothing walkable still counts as ok, so the 45 degree case passes here
    // and shows up only as an empty mesh.
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(!mesh.empty(), c.walkable) << c.pose;
  }
}

TEST(NavMesh, SearchAtATileCornerFindsNothingWhenTheRoadIsFarFromIt) {
  // The first tile's corner is the origin; its only road runs 25 m from it. (A pad far away holds the
  // origin at x = 0.)
  eng::NavGeometry geo;
  glm::mat4 I(1.0f);
  // The road covers x = 24 to 32 from z = 0; the pad covers x = 0 to 8 from z = 200. Together they
  // put the lowest corner of the geometry at the origin, though nothing is walkable near it.
  geo.addBox(I, {28, -0.25f, 50}, {8, 0.5f, 100});
  geo.addBox(I, {4, -0.25f, 204}, {8, 0.5f, 8});
  eng::NavSettings settings;
  settings.tileSize = 32;
  eng::NavMesh mesh;
  ASSERT_TRUE(mesh.build(geo, settings).ok);
  EXPECT_FALSE(mesh.nearestPoint({0, 0, 0}, {5, 4, 5}).has_value());
  EXPECT_FALSE(mesh.nearestPoint({1, 0, 1}, {5, 4, 5}).has_value());
  // From x = 22 the search box does reach the road: the mesh starts about 1 m inside the edge at
  // 24, hence the expected 25.
  auto onRoad = mesh.nearestPoint({22, 0, 1}, {5, 4, 5});
  ASSERT_TRUE(onRoad.has_value());
  EXPECT_NEAR(onRoad->x, 25.0f, 0.6f);
}

}  // namespace
