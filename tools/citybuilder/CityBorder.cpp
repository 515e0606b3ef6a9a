#include "CityBorder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Heading.h"
#include "SceneParts.h"

namespace citybuilder {
namespace {

constexpr float kHalf = DistrictMap::kTile * 0.5f;
constexpr float kPostSpacing = 6.0f;
constexpr float kHillSpacing = 30.0f;

}  // namespace

CityBorder::CityBorder(const DistrictMap& map, int margin) : map_(map), margin_(margin) {}

bool CityBorder::land(int c, int r) const {
  const Ground k = map_.at(c, r).kind;
  return k != Ground::Water && k != Ground::Bridge;
}

Json CityBorder::build() const {
  Json out = object("Border");
  Json walls = object("Walls");
  Json hills = object("Hills");
  int wallCount = 0, hillCount = 0;
  const int w = map_.width(), h = map_.height();

  for (Heading side : kHeadings) {
    // The edge squares of this side, in order along it.
    const bool alongRow = side == Heading::North || side == Heading::South;
    const int count = alongRow ? w : h;
    auto square = [&](int i) {
      if (alongRow) return glm::ivec2(i, side == Heading::North ? 0 : h - 1);
      return glm::ivec2(side == Heading::West ? 0 : w - 1, i);
    };
    const glm::vec3 out3 = toVector(side);
    for (int i = 0; i < count;) {
      if (!land(square(i).x, square(i).y)) {
        ++i;
        continue;
      }
      int n = 1;
      while (i + n < count && land(square(i + n).x, square(i + n).y)) ++n;
      const glm::ivec2 a = square(i), b = square(i + n - 1);
      const glm::vec3 first = map_.centre(a.x, a.y), last = map_.centre(b.x, b.y);
      // Past the run's ends by the wall's thickness, so that the walls of two sides close the corner.
      const float length = static_cast<float>(n) * DistrictMap::kTile + 2.0f * kWallThickness;
      const glm::vec3 along = alongRow ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
      const glm::vec3 mid = (first + last) * 0.5f + out3 * (kHalf + kWallThickness * 0.5f);
      const glm::vec3 size = alongRow ? glm::vec3(length, kWallHeight, kWallThickness)
                                      : glm::vec3(kWallThickness, kWallHeight, length);
      Json wall = object("Wall" + std::to_string(++wallCount), {mid.x, 0.0f, mid.z});
      addChild(wall, shape("Stone", "box", {0, kWallHeight * 0.5f, 0}, size, "CityStone"));
      const glm::vec3 rail = alongRow ? glm::vec3(length, 0.08f, 0.08f) : glm::vec3(0.08f, 0.08f, length);
      addChild(wall, shape("Rail", "box", {0, kWallHeight + 0.5f, 0}, rail, "CityRail"));
      const int posts = std::max(2, static_cast<int>(length / kPostSpacing) + 1);
      for (int k = 0; k < posts; ++k) {
        const float s =
            -length * 0.5f + 0.1f + (length - 0.2f) * static_cast<float>(k) / static_cast<float>(posts - 1);
        const glm::vec3 p = along * s;
        addChild(wall, shape("Post" + std::to_string(k + 1), "box", {p.x, kWallHeight + 0.25f, p.z},
                             {0.08f, 0.5f, 0.08f}, "CityRail"));
      }
      // The taxi stops here: a solid box from the ground to well above any roof.
      Json stop = object("Stop");
      stop["components"] = Json::array({boxCollider(alongRow ? glm::vec3(length, kStopHeight, kWallThickness)
                                                             : glm::vec3(kWallThickness, kStopHeight, length),
                                                    {0, kStopHeight * 0.5f, 0})});
      addChild(wall, stop);
      addChild(walls, wall);

      // Rolling hills behind the wall, a dome every 30 m or so, some wooded; neighbours overlap into
      // saddles, and the last ones reach only a few metres past the run's ends, over the water there.
      const float usable = static_cast<float>(n) * DistrictMap::kTile;
      const int domes = std::max(1, static_cast<int>(std::lround(usable / kHillSpacing)));
      const float spacing = usable / static_cast<float>(domes);
      const glm::vec3 start = first - along * kHalf + out3 * kHalf;
      for (int k = 0; k < domes; ++k) {
        const uint32_t hash = mix(map_.seed(), static_cast<int>(side), i + k, 991);
        const float radius = spacing * 0.5f + 4.0f * unit(hash);
        const float height = 9.0f + 14.0f * unit(hash >> 8);
        const float outward = kWallThickness + radius * 0.8f + 6.0f;
        const glm::vec3 c = start + along * (spacing * (static_cast<float>(k) + 0.5f)) + out3 * outward;
        const bool wooded = (hash >> 16) % 3 == 0;
        addChild(hills,
                 shape("Hill" + std::to_string(++hillCount), "sphere", {c.x, 0.0f, c.z},
                       {radius * 2.0f, height * 2.0f, radius * 2.0f}, wooded ? "CityLeaves" : "CityGrass"));
      }
      i += n;
    }
  }
  addChild(out, walls);
  addChild(out, hills);

  // The sea: four sheets round the land drawn about the map, at the water's level, out to the horizon.
  const float landW = static_cast<float>(w + 2 * margin_) * DistrictMap::kTile;
  const float landD = static_cast<float>(h + 2 * margin_) * DistrictMap::kTile;
  const float fullW = landW + 2.0f * kSeaReach;
  Json sea = object("Sea");
  const struct {
    const char* name;
    glm::vec3 at, size;
  } sheets[] = {
      {"North", {0, -0.6f, (landD + kSeaReach) * 0.5f}, {fullW, 1, kSeaReach}},
      {"South", {0, -0.6f, -(landD + kSeaReach) * 0.5f}, {fullW, 1, kSeaReach}},
      {"East", {(landW + kSeaReach) * 0.5f, -0.6f, 0}, {kSeaReach, 1, landD}},
      {"West", {-(landW + kSeaReach) * 0.5f, -0.6f, 0}, {kSeaReach, 1, landD}},
  };
  for (const auto& s : sheets) addChild(sea, shape(s.name, "plane", s.at, s.size, "CityWater"));
  addChild(out, sea);
  return out;
}

}  // namespace citybuilder
