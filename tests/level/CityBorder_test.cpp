// The edge of the level scene's city: the big map's area is what the taxi can reach. Every stretch of its
// edge is closed, by a solid wall where it is land and by water where it is not, and a taxi driven
// straight at the wall stays inside.
#include <gtest/gtest.h>

#include "engine/core/Str.h"
#include "engine/physics/PhysicsWorld.h"
#include "level/BigMapFraming.h"
#include "level/LevelController.h"
#include "level/LevelFixture.h"

namespace {

using leveltest::Level;

class CityBorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::Constants::level = 1;  // starts on the northern edge road near the western one
    game::Constants::selectedTaxi = 0;
    ASSERT_TRUE(w.loadScene("GamePlay"));
    w.frames(2);
    const auto& map = w.get<game::BigMapFraming>("/BigMapCamera");
    lo = {map.areaMin.x, map.areaMin.z};
    hi = {map.areaMax.x, map.areaMax.z};
  }
  void TearDown() override { eng::DrivingInput::shared().reset(); }

  test::TestWorld w;
  glm::vec2 lo{0.0f}, hi{0.0f};
};

TEST_F(CityBorderTest, EveryStretchOfTheEdgeIsAWallOrWater) {
  auto& physics = w->system<eng::PhysicsWorld>();
  ASSERT_GT(hi.x - lo.x, 100.0f);
  struct Side {
    const char* name;
    glm::vec2 from, to, out;
  };
  const Side sides[] = {{"north", {lo.x, hi.y}, {hi.x, hi.y}, {0, 1}},
                        {"south", {lo.x, lo.y}, {hi.x, lo.y}, {0, -1}},
                        {"west", {lo.x, lo.y}, {lo.x, hi.y}, {-1, 0}},
                        {"east", {hi.x, lo.y}, {hi.x, hi.y}, {1, 0}}};
  int walls = 0, water = 0;
  for (const Side& s : sides) {
    const float length = glm::length(s.to - s.from);
    for (float d = 1.0f; d < length - 1.0f; d += 2.0f) {
      const glm::vec2 edge = s.from + (s.to - s.from) * (d / length);
      SCOPED_TRACE(eng::str(s.name, " edge at ", edge.x, ", ", edge.y));
      // What is underfoot just inside: the ground at y = 0, or the bed of the river or the harbour.
      const glm::vec2 inside = edge - s.out * 0.5f;
      eng::RaycastHit down;
      ASSERT_TRUE(physics.raycast({inside.x, 5.0f, inside.y}, {0, -1, 0}, 20.0f, down));
      if (down.point.y < -1.0f) {
        ++water;
        continue;
      }
      // On land a solid stands right on the edge, up to above a car's roof.
      for (float y : {0.5f, 2.5f}) {
        eng::RaycastHit hit;
        ASSERT_TRUE(physics.raycast({inside.x, y, inside.y}, {s.out.x, 0, s.out.y}, 2.0f, hit))
            << "nothing stops a car at height " << y;
        EXPECT_LT(hit.distance, 1.2f);
      }
      ++walls;
    }
  }
  EXPECT_GT(walls, 500);
  EXPECT_GT(water, 10);
}

TEST_F(CityBorderTest, ATaxiDrivenFlatOutAtTheWallStaysInside) {
  Level lv(w, "/Taxis/YellowCab");
  lv.click("/Canvas/ObjectiveDialog/Box/StartButton");
  lv.takeCall("/Canvas/Phone/YesButton", "/Canvas/Phone/NoButton");
  ASSERT_TRUE(w.stepUntil([&] { return !lv.frozen(); }, 10));
  // Turned round on the northern edge road to face the western wall down the road, about 20 m away.
  eng::Transform& taxi = w.object("/Taxis/YellowCab").transform();
  const glm::vec3 start = taxi.position();
  ASSERT_GT(start.z, hi.y - 12.0f);
  ASSERT_LT(start.x, lo.x + 30.0f);
  taxi.setPose(start + glm::vec3(0, 0.3f, 0), eng::Transform::fromEuler({0, 270, 0}));
  eng::DrivingInput::shared().throttle = 1.0f;
  float furthest = 1e9f;
  for (int i = 0; i < 6 * 60; ++i) {
    w.frames(1);
    furthest = std::min(furthest, taxi.position().x);
  }
  EXPECT_GT(furthest, lo.x);
  EXPECT_LT(furthest, lo.x + 4.0f);  // it did reach the wall
  EXPECT_TRUE(w.errors().empty());
}

}  // namespace
