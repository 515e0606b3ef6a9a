/*
 * Turns the map's ground into sound areas under one root object. For each kind of ground, build
 * passes a test on squares to rectangles, and its add lambda makes one child per rectangle, placed
 * at its centre. Nothing is kept between calls, but the map is held by reference and must outlive
 * the generator.
 */
#include "SoundscapeGenerator.h"

#include <string>
#include <vector>

#include "SceneParts.h"

namespace citybuilder {
namespace {

struct Ambience {
  const char* clip;
  float volume, near, reach;
};

// How far each is heard: birds from the park's edge a little way into the streets, water only at the
// quay, gulls and the hum of the towers from further off.
constexpr Ambience kBirds{"Birds", 0.7f, 6.0f, 35.0f};
constexpr Ambience kWater{"Water", 0.5f, 4.0f, 24.0f};
constexpr Ambience kGulls{"Gulls", 0.6f, 10.0f, 60.0f};
constexpr Ambience kHum{"CityHum", 0.45f, 12.0f, 50.0f};

}  // namespace

std::vector<Area> SoundscapeGenerator::rectangles(const std::function<bool(int, int)>& in) const {
  const int w = map_.width(), h = map_.height();
  std::vector<char> used(static_cast<size_t>(w * h), 0);
  // Checks no bounds itself, so callers compare column and row with the map's size first.
  auto free = [&](int c, int r) { return in(c, r) && !used[static_cast<size_t>(r * w + c)]; };
  std::vector<Area> out;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (!free(c, r)) continue;
      Area a;
      a.col0 = a.col1 = c;
      a.row0 = a.row1 = r;
      while (a.col1 + 1 < w && free(a.col1 + 1, r)) ++a.col1;
      // A row is taken whole or not at all. With columns 0 to 2 free in row 0 but only 0 and 1 in
      // row 1, the first area stays 3 by 1 and the scan later starts a 2 by 1 area.
      for (bool whole = true; whole && a.row1 + 1 < h;) {
        for (int x = a.col0; x <= a.col1 && whole; ++x) whole = free(x, a.row1 + 1);
        if (whole) ++a.row1;
      }
      // Marked before the scan moves on, or the next column would start an overlapping area.
      for (int y = a.row0; y <= a.row1; ++y)
        for (int x = a.col0; x <= a.col1; ++x) used[static_cast<size_t>(y * w + x)] = 1;
      out.push_back(a);
    }
  return out;
}

Json SoundscapeGenerator::build() const {
  Json root = object("CitySounds");
  addComponent(root, Json{{"type", "CitySounds"},
                          {"carClip", "CarPass"},
                          {"hornClip", "CarHorn"},
                          {"chatterClip", "Chatter"},
                          {"footstepsClip", "Footsteps"},
                          {"rainClip", "Rain"}});
  // One count runs through all kinds, keeping names distinct: Birds1, Birds2, Water3.
  int n = 0;
  auto add = [&](const std::vector<Area>& areas, const Ambience& kind) {
    for (const Area& a : areas) {
      const glm::vec3 centre = map_.centre((a.col0 + a.col1) * 0.5f, (a.row0 + a.row1) * 0.5f);
      // Both end squares are included, hence the + 1: columns 2 to 5 span four tiles.
      const glm::vec3 size(static_cast<float>(a.col1 - a.col0 + 1) * DistrictMap::kTile, 0.0f,
                           static_cast<float>(a.row1 - a.row0 + 1) * DistrictMap::kTile);
      Json o = object(std::string(kind.clip) + std::to_string(++n), centre);
      addComponent(o, Json{{"type", "AmbienceArea"},
                           {"clip", kind.clip},
                           {"size", vec(size)},
                           {"volume", kind.volume},
                           {"near", kind.near},
                           {"reach", kind.reach}});
      addChild(root, std::move(o));
    }
  };
  add(rectangles([&](int c, int r) {
        const Ground g = map_.at(c, r).kind;
        return g == Ground::Park || g == Ground::Trees;
      }),
      kBirds);
  // Cut once and used for both sounds, so each water area has a gull area of the same centre and
  // size.
  const auto water = rectangles([&](int c, int r) { return map_.isWater(c, r); });
  add(water, kWater);
  add(water, kGulls);
  add(rectangles([&](int c, int r) {
        const District* d = map_.districtAt(c, r);
        // A square with no district gives null and is left out.
        return d && d->style == Style::Glass;
      }),
      kHum);
  return root;
}

}  // namespace citybuilder
