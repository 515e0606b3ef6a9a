#include "client/render/StaticBatch.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace client {
namespace {

// One upward triangle a metre across, plain.
eng::ModelPart triangle() {
  eng::ModelPart p;
  for (glm::vec3 v : {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)})
    p.vertices.push_back({v, {0, 1, 0}, {255, 255, 255, 255}, {0, 0, 0, 0}});
  p.indices = {0, 1, 2};
  p.solidIndexCount = 3;
  p.boundsMax = {1, 0, 1};
  return p;
}

StaticItem at(const eng::ModelPart& part, float x, float z, Detail detail = Detail::Always, float lod = 0.0f,
              bool casts = true) {
  StaticItem it;
  it.part = &part;
  it.world = glm::translate(glm::mat4(1.0f), glm::vec3(x, 0, z));
  it.detail = detail;
  it.lodDistance = lod;
  it.castShadows = casts;
  return it;
}

uint32_t indicesOf(const StaticChunk& c, Detail detail) {
  uint32_t n = 0;
  for (const auto& r : c.ranges)
    if (r.detail == detail) n += r.count;
  return n;
}

// A chunk changes its detail as a whole, so one cell's items of different distances must not share a
// chunk: a bench (short distance) beside a roof unit (long) would keep its near detail as far as the
// roof unit does.
TEST(StaticBatch, ItemsOfOneCellSplitByTheirDetailDistance) {
  const eng::ModelPart tri = triangle();
  StaticBatch batch(32.0f);
  batch.add(at(tri, 1, 1));  // always drawn
  batch.add(at(tri, 5, 5, Detail::Always, 0, false));
  batch.add(at(tri, 2, 2, Detail::Near, 90));  // a bench and its far version
  batch.add(at(tri, 2, 2, Detail::Far, 90));
  batch.add(at(tri, 8, 3, Detail::Near, 160));  // a roof unit
  batch.add(at(tri, 40, 1));                    // the next cell east
  const std::vector<StaticChunk> chunks = batch.build();

  struct Want {
    glm::ivec2 cell;
    float lod;
    uint32_t always, near, far, casters;
  };
  const Want want[] = {
      {{0, 0}, 0.0f, 6, 0, 0, 3},
      {{0, 0}, 90.0f, 0, 3, 3, 6},
      {{0, 0}, 160.0f, 0, 3, 0, 3},
      {{1, 0}, 0.0f, 3, 0, 0, 3},
  };
  ASSERT_EQ(chunks.size(), std::size(want));
  for (size_t i = 0; i < chunks.size(); ++i) {
    SCOPED_TRACE(i);
    const StaticChunk& c = chunks[i];
    EXPECT_EQ(c.cell, want[i].cell);
    EXPECT_FLOAT_EQ(c.lodDistance, want[i].lod);
    EXPECT_EQ(indicesOf(c, Detail::Always), want[i].always);
    EXPECT_EQ(indicesOf(c, Detail::Near), want[i].near);
    EXPECT_EQ(indicesOf(c, Detail::Far), want[i].far);
    uint32_t casters = 0;
    for (const auto& r : c.ranges) casters += r.casters;
    EXPECT_EQ(casters, want[i].casters);
  }
}

}  // namespace
}  // namespace client
