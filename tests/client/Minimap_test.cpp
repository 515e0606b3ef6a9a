// The minimap's view turns with the taxi (what lies ahead is up, what lies to its right is right) and the
// road picture under it covers the lanes and nothing far from them.
#include "client/Minimap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "client/RoadImage.h"
#include "route/RoadGraph.h"

namespace {

TEST(Minimap, TheViewPutsWhatLiesAheadOfTheTaxiUpAndItsRightToTheRight) {
  const eng::ScreenRect slot{100, 50, 190, 190};  // one pixel per metre
  const glm::vec3 taxi(40, 0, -20);
  // +x is to the right of +z: a taxi heading +z has +x on its right.
  struct Case {
    const char* name;
    glm::vec3 heading, right;
  };
  const Case cases[] = {{"north", {0, 0, 1}, {1, 0, 0}},
                        {"east", {1, 0, 0}, {0, 0, -1}},
                        {"south-west, nose down", {-1, -0.3f, -1}, {-1, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto v = client::Minimap::View::fit(slot, taxi, c.heading);
    const glm::vec2 centre = v.toScreen(taxi);
    EXPECT_NEAR(centre.x, 195.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 50.0f + 190.0f * client::Minimap::kTaxiDown, 1e-3f);
    const glm::vec3 ahead = glm::normalize(glm::vec3(c.heading.x, 0, c.heading.z));
    const glm::vec2 up = v.toScreen(taxi + ahead * 30.0f) - centre;
    const glm::vec2 right = v.toScreen(taxi + glm::normalize(c.right) * 20.0f) - centre;
    EXPECT_NEAR(up.x, 0.0f, 1e-3f);
    EXPECT_NEAR(up.y, -30.0f, 1e-3f);
    EXPECT_NEAR(right.x, 20.0f, 1e-3f);
    EXPECT_NEAR(right.y, 0.0f, 1e-3f);
    // The picture is looked up at the ground under each pixel: the way back must land where it started.
    const glm::vec3 p(13, 0, 57);
    const glm::vec3 back = v.toGround(v.toScreen(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.z, p.z, 1e-3f);
  }
}

TEST(RoadImage, CoversTheLanesLeavesTheBlocksClearAndKeepsItsBorderClear) {
  // An L of two-way street: along z from (0, 0) to (0, 100), then along x to (100, 100).
  const auto json = nlohmann::json::parse(R"({
      "nodes": [[1.75, 0, 0], [1.75, 0, 100], [100, 0, 101.75], [-1.75, 0, 100], [-1.75, 0, 0], [100, 0, 98.25]],
      "edges": [[0, 1], [1, 2], [5, 3], [3, 4]]})");
  std::string error;
  auto roads = route::RoadGraph::fromJson(json, error);
  ASSERT_TRUE(roads) << error;
  const auto img = client::RoadImage::paint(*roads, 2.0f);
  ASSERT_FALSE(img.empty());
  auto alphaAt = [&](glm::vec3 p) {
    const glm::vec2 uv = img.uv(p);
    const int x = static_cast<int>(uv.x * static_cast<float>(img.width));
    const int y = static_cast<int>(uv.y * static_cast<float>(img.height));
    EXPECT_TRUE(x >= 0 && y >= 0 && x < img.width && y < img.height);
    return img.pixels[static_cast<size_t>(y * img.width + x)] >> 24;
  };
  EXPECT_EQ(alphaAt({0, 0, 50}), 255u) << "between the lanes of the street";
  EXPECT_EQ(alphaAt({50, 0, 100}), 255u) << "on the cross street";
  EXPECT_EQ(alphaAt({50, 0, 50}), 0u) << "inside the block";
  for (int x = 0; x < img.width; ++x)
    EXPECT_EQ(img.pixels[static_cast<size_t>(x)] >> 24, 0u) << "the first row is clear";
}

}  // namespace
