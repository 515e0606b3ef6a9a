#include "client/RoadImage.h"

#include <algorithm>
#include <cmath>

#include "route/RoadGraph.h"

namespace client {

RoadImage RoadImage::paint(const route::RoadGraph& roads, float pixelsPerMetre, int maxSize,
                           float laneHalfWidth) {
  RoadImage img;
  if (roads.edges().empty()) return img;
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const auto& e : roads.edges())
    for (glm::vec3 p : {e.a, e.b}) {
      lo = glm::min(lo, glm::vec2(p.x, p.z));
      hi = glm::max(hi, glm::vec2(p.x, p.z));
    }
  // Room for the bands at the network's edge and one clear pixel beyond them.
  const float margin = laneHalfWidth + 2.0f;
  lo -= glm::vec2(margin);
  hi += glm::vec2(margin);
  const glm::vec2 extent = hi - lo;
  float ppm = pixelsPerMetre;
  const float longest = std::max(extent.x, extent.y);
  if (longest * ppm > static_cast<float>(maxSize - 2)) ppm = static_cast<float>(maxSize - 2) / longest;
  img.pixelsPerMetre_ = ppm;
  img.origin_ = lo - glm::vec2(1.0f / ppm);
  img.width = static_cast<int>(std::ceil(extent.x * ppm)) + 2;
  img.height = static_cast<int>(std::ceil(extent.y * ppm)) + 2;
  std::vector<uint8_t> cover(static_cast<size_t>(img.width) * static_cast<size_t>(img.height), 0);

  // Coverage falls off over one pixel at the band's edge, which keeps the road's outline smooth when
  // the picture turns.
  const float half = laneHalfWidth * ppm;
  for (const auto& e : roads.edges()) {
    const glm::vec2 a = (glm::vec2(e.a.x, e.a.z) - img.origin_) * ppm;
    const glm::vec2 b = (glm::vec2(e.b.x, e.b.z) - img.origin_) * ppm;
    const glm::vec2 ab = b - a;
    const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
    const int x0 = std::max(1, static_cast<int>(std::floor(std::min(a.x, b.x) - half - 1.0f)));
    const int x1 = std::min(img.width - 2, static_cast<int>(std::ceil(std::max(a.x, b.x) + half + 1.0f)));
    const int y0 = std::max(1, static_cast<int>(std::floor(std::min(a.y, b.y) - half - 1.0f)));
    const int y1 = std::min(img.height - 2, static_cast<int>(std::ceil(std::max(a.y, b.y) + half + 1.0f)));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
        const float d = glm::length(p - (a + ab * t));
        const float c = std::clamp(half + 0.5f - d, 0.0f, 1.0f);
        uint8_t& cell =
            cover[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)];
        cell = std::max(cell, static_cast<uint8_t>(std::lround(c * 255.0f)));
      }
  }
  // A pale grey road; the colour is the same everywhere so that blending at the edges keeps it.
  img.pixels.resize(cover.size());
  for (size_t i = 0; i < cover.size(); ++i)
    img.pixels[i] = 0x00d4cec8u | (static_cast<uint32_t>(cover[i]) << 24);  // R c8, G ce, B d4
  return img;
}

glm::vec2 RoadImage::uv(glm::vec3 p) const {
  if (width <= 0 || height <= 0) return glm::vec2(-1.0f);
  const glm::vec2 px = (glm::vec2(p.x, p.z) - origin_) * pixelsPerMetre_;
  return {px.x / static_cast<float>(width), px.y / static_cast<float>(height)};
}

}  // namespace client
