/*
 * Builds the static city and its trigger volumes from the district map. Most steps merge squares
 * into rectangles or strips first, so that a large area becomes a few objects, and then turn each
 * into shapes and colliders. What is drawn and what is solid are often separate: surfaces draws
 * the road, while ground and the bridge decks carry it. North is +z, while rows count southwards,
 * and the country round the map is covered through kindAt, which answers for squares outside it.
 * Any variation comes from hashes of the map's seed. Clearings must be set before build, because
 * lamps reads them.
 */
#include "CityGenerator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "BuildingDresser.h"
#include "CityBorder.h"
#include "SceneParts.h"
#include "StreetDresser.h"

namespace citybuilder {
namespace {

constexpr float kHalf = DistrictMap::kTile * 0.5f;

// The first square is the north-west one, and the rectangle grows east and south from it.
struct Rect {
  int col, row, cols, rows;
};

// Maximal rectangles of squares for which `want` holds, scanning rows then columns.
std::vector<Rect> rectangles(int c0, int r0, int c1, int r1, const std::function<bool(int, int)>& want) {
  // A greedy cover: each free square starts a rectangle that first grows east as far as it can,
  // then south by whole rows. The result has no overlaps but need not be the smallest number. Two
  // squares above one give a 2 by 1 and a 1 by 1.
  int w = c1 - c0, h = r1 - r0;
  std::vector<char> used(static_cast<size_t>(w * h), 0);
  // Indexes are taken relative to the first column and row, since callers start at -kMargin and a
  // plain index would be negative.
  auto ok = [&](int c, int r) { return want(c, r) && !used[static_cast<size_t>((r - r0) * w + (c - c0))]; };
  std::vector<Rect> out;
  for (int r = r0; r < r1; ++r)
    for (int c = c0; c < c1; ++c) {
      if (!ok(c, r)) continue;
      int cols = 1;
      while (c + cols < c1 && ok(c + cols, r)) ++cols;
      int rows = 1;
      while (r + rows < r1) {
        bool full = true;
        // A row joins only when it is free over the full width; one missing square ends the
        // growth.
        for (int k = 0; k < cols && full; ++k) full = ok(c + k, r + rows);
        if (!full) break;
        ++rows;
      }
      // Marked before the scan goes on, so that later squares cannot claim these again.
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) used[static_cast<size_t>((r + y - r0) * w + (c + x - c0))] = 1;
      out.push_back({c, r, cols, rows});
    }
  return out;
}

// A strip along one side of a run of squares: for north and south sides the run goes east along a row,
// for east and west sides south along a column.
struct Strip {
  // The western or northern end of the run; the squares follow from there to the east or south.
  int col, row, length;
  Heading side;
};

std::vector<Strip> strips(int c0, int r0, int c1, int r1,
                          const std::function<bool(int, int, Heading)>& want) {
  // Unlike rectangles, this keeps no record of used squares: the condition is asked for each side
  // separately, so one square can be part of up to four strips.
  std::vector<Strip> out;
  for (Heading side : kHeadings) {
    bool alongRow = side == Heading::North || side == Heading::South;
    if (alongRow) {
      for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1;) {
          if (!want(c, r, side)) {
            ++c;
            continue;
          }
          int n = 1;
          while (c + n < c1 && want(c + n, r, side)) ++n;
          out.push_back({c, r, n, side});
          c += n;
        }
    } else {
      for (int c = c0; c < c1; ++c)
        for (int r = r0; r < r1;) {
          if (!want(c, r, side)) {
            ++r;
            continue;
          }
          int n = 1;
          while (r + n < r1 && want(c, r + n, side)) ++n;
          out.push_back({c, r, n, side});
          r += n;
        }
    }
  }
  return out;
}

// Turns a zero-based index into a name that counts from 1: index 0 gives "Walk1".
std::string numbered(const char* base, size_t i) {
  return std::string(base) + std::to_string(i + 1);
}

}  // namespace

CityGenerator::CityGenerator(const DistrictMap& map, const RoadNetwork& roads) : map_(map), roads_(roads) {}

// Safe to ask for any square, inside the map or not. On a map 20 wide, column 25 of row -3 looks
// at the edge square in column 19 of row 0.
Ground CityGenerator::kindAt(int c, int r) const {
  if (map_.inside(c, r)) return map_.at(c, r).kind;
  // Round the map: the nearest edge square's water runs on, everything else is open country.
  int nc = std::clamp(c, 0, map_.width() - 1), nr = std::clamp(r, 0, map_.height() - 1);
  Ground k = map_.at(nc, nr).kind;
  // A bridge on the edge continues as water, so no road is made outside the map.
  if (k == Ground::Water || k == Ground::Bridge) return Ground::Water;
  // About one open square in three is wooded, fixed by the seed and the position, so that ground,
  // surfaces and greenery agree on it.
  return (mix(map_.seed(), c, r, 77) % 3 == 0) ? Ground::Trees : Ground::Grass;
}

// Groups ground kinds by what is drawn on top. Surfaces draws only the first three groups; water
// and pits have builders of their own.
CityGenerator::Surface CityGenerator::surfaceAt(int c, int r) const {
  switch (kindAt(c, r)) {
    case Ground::Road:
    case Ground::Bridge:
      return Surface::Asphalt;
    case Ground::Park:
    case Ground::Trees:
    case Ground::Grass:
      return Surface::Grass;
    case Ground::Plaza:
    case Ground::Building:
      return Surface::Paving;
    case Ground::Water:
      return Surface::Water;
    case Ground::Pit:
      return Surface::Pit;
  }
  return Surface::None;
}

namespace {

// Marks every renderer of a part of the city that never moves or changes, so the window merges it
// into the batches of its chunk when the scene loads. Lamps (knocked over) and checkpoints stay apart.
Json still(Json part) {
  // Works on its own copy and goes down through all children. Components other than mesh
  // renderers, such as colliders, stay as they are, and one without a type is passed over.
  if (part.contains("components"))
    for (Json& c : part["components"])
      if (c.value("type", std::string()) == "MeshRenderer") c["isStatic"] = true;
  // Each child is moved out, marked and put back in its place, which spares a deep copy at every
  // level.
  if (part.contains("children"))
    for (Json& child : part["children"]) child = still(std::move(child));
  return part;
}

}  // namespace

// The parts wrapped in still are marked static. Lamps, checkpoints, camera zones, the border and
// the outer bounds are added without the mark.
Json CityGenerator::build() const {
  Json city = object("City");
  addChild(city, still(ground()));
  addChild(city, still(surfaces()));
  addChild(city, still(sidewalks()));
  addChild(city, still(markings()));
  addChild(city, still(buildings()));
  addChild(city, still(greenery()));
  addChild(city, still(water()));
  addChild(city, still(bridges()));
  addChild(city, still(pits()));
  const StreetDresser dresser(map_);
  addChild(city, still(dresser.furniture()));
  addChild(city, still(dresser.harbour()));
  addChild(city, lamps());
  addChild(city, checkpoints());
  addChild(city, cameraZones());
  addChild(city, CityBorder(map_, kMargin).build());
  addChild(city, edgeOfTheWorld());
  return city;
}

// --- ground ------------------------------------------------------------------------------------------------

Json CityGenerator::ground() const {
  // Gives the land its collision only; what is seen of it comes from surfaces. Water, bridge and
  // pit squares are left out, since a solid block there would stop a taxi from falling in.
  Json g = object("Ground");
  int m = kMargin;
  auto rects = rectangles(-m, -m, map_.width() + m, map_.height() + m, [&](int c, int r) {
    Ground k = kindAt(c, r);
    return k != Ground::Water && k != Ground::Pit && k != Ground::Bridge;
  });
  // Solid earth 4 m deep, so the quays are walls down to the river bed.
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect& rc = rects[i];
    glm::vec3 a = map_.centre(static_cast<float>(rc.col), static_cast<float>(rc.row));
    glm::vec3 b =
        map_.centre(static_cast<float>(rc.col + rc.cols - 1), static_cast<float>(rc.row + rc.rows - 1));
    glm::vec3 mid = (a + b) * 0.5f;
    glm::vec3 size{static_cast<float>(rc.cols) * DistrictMap::kTile, 4.0f,
                   static_cast<float>(rc.rows) * DistrictMap::kTile};
    // The centre is 2 m down and the block 4 m high, so its top is at 0, level with the drawn
    // surfaces.
    Json o = object(numbered("Earth", i), {mid.x, -2.0f, mid.z});
    o["scale"] = vec(size);
    o["components"] = Json::array({{{"type", "BoxCollider"}}});
    addChild(g, o);
  }
  return g;
}

Json CityGenerator::surfaces() const {
  Json s = object("Surfaces");
  int m = kMargin;
  struct Kind {
    Surface surface;
    const char* name;
    const char* material;
  };
  const Kind kinds[] = {{Surface::Asphalt, "Road", "CityAsphalt"},
                        {Surface::Grass, "Grass", "CityGrass"},
                        {Surface::Paving, "Paving", "CityPaving"}};
  // One pass per surface, because a rectangle can only hold squares of one material.
  for (const Kind& k : kinds) {
    auto rects = rectangles(-m, -m, map_.width() + m, map_.height() + m,
                            [&](int c, int r) { return surfaceAt(c, r) == k.surface; });
    for (size_t i = 0; i < rects.size(); ++i) {
      const Rect& rc = rects[i];
      glm::vec3 a = map_.centre(static_cast<float>(rc.col), static_cast<float>(rc.row));
      glm::vec3 b =
          map_.centre(static_cast<float>(rc.col + rc.cols - 1), static_cast<float>(rc.row + rc.rows - 1));
      glm::vec3 mid = (a + b) * 0.5f;
      // The height scale stays 1, so the navigation box's -0.05 and 0.1 below are real metres,
      // while its width and depth of 1 stretch over the whole rectangle.
      glm::vec3 size{static_cast<float>(rc.cols) * DistrictMap::kTile, 1.0f,
                     static_cast<float>(rc.rows) * DistrictMap::kTile};
      Json o = shape(numbered(k.name, i), "plane", {mid.x, 0.0f, mid.z}, size, k.material);
      // The road surface is what the free-driving cars may use: its top face, 10 cm thick below it.
      if (k.surface == Surface::Asphalt && map_.inside(rc.col, rc.row))
        addComponent(
            o, {{"type", "NavigationSurface"}, {"center", vec({0, -0.05f, 0})}, {"size", vec({1, 0.1f, 1})}});
      addChild(s, o);
    }
  }
  return s;
}

// --- sidewalks ---------------------------------------------------------------------------------------------

Json CityGenerator::sidewalks() const {
  Json s = object("Sidewalks");
  // A slab lies on a sidewalk square, along each side where the next square can be driven on.
  auto along = strips(0, 0, map_.width(), map_.height(), [&](int c, int r, Heading side) {
    return map_.hasSidewalk(c, r) && map_.drivable(c + columnStep(side), r + rowStep(side));
  });
  float h = kKerbHeight;
  size_t n = 0;
  for (const Strip& st : along) {
    bool alongRow = st.side == Heading::North || st.side == Heading::South;
    glm::vec3 first = map_.centre(st.col, st.row);
    glm::vec3 last =
        alongRow ? map_.centre(st.col + st.length - 1, st.row) : map_.centre(st.col, st.row + st.length - 1);
    // Moves from the squares' middle line to a band kSidewalk wide whose outer edge is the border
    // with the road.
    glm::vec3 mid = (first + last) * 0.5f + toVector(st.side) * (kHalf - kSidewalk * 0.5f);
    float len = static_cast<float>(st.length) * DistrictMap::kTile;
    glm::vec3 size = alongRow ? glm::vec3(len, h, kSidewalk) : glm::vec3(kSidewalk, h, len);
    // Slabs, kerbs and corners share one counter, so the names run Walk1, Kerb2, Walk3; the
    // numbers are unique but not consecutive within a kind.
    addChild(s, solidBox(numbered("Walk", n++), {mid.x, h * 0.5f, mid.z}, size, "CitySidewalk"));
    // The kerb stones along the road edge, their bevelled face to the road: drawn over the slab's edge.
    glm::vec3 edge = (first + last) * 0.5f + toVector(st.side) * kHalf;
    // The kerb's own z axis runs along the edge, which is why the next line stretches z to the
    // strip's length.
    Json kerb = object(numbered("Kerb", n++), edge, yawOf(leftOf(opposite(st.side))));
    kerb["scale"] = vec({1, 1, len});
    kerb["components"] = Json::array({{{"type", "MeshRenderer"}, {"model", "Kerb"}, {"node", "Kerb"}}});
    addChild(s, kerb);
  }
  // Inner corners: a square whose two neighbours towards a corner are not roads, but whose diagonal
  // neighbour there is, gets the corner square so the sidewalk runs round without a gap.
  for (int r = 0; r < map_.height(); ++r)
    for (int c = 0; c < map_.width(); ++c) {
      if (!map_.hasSidewalk(c, r)) continue;
      for (Heading a : {Heading::North, Heading::South})
        for (Heading b : {Heading::East, Heading::West}) {
          int dc = columnStep(b), dr = rowStep(a);
          // For north and east, this asks that neither the north nor the east neighbour is a road
          // but the north-east one is. If either neighbour were a road, the strips above would
          // already reach this corner.
          if (map_.drivable(c + dc, r) || map_.drivable(c, r + dr) || !map_.drivable(c + dc, r + dr))
            continue;
          glm::vec3 p = map_.centre(c, r) + (toVector(a) + toVector(b)) * (kHalf - kSidewalk * 0.5f);
          addChild(s, solidBox(numbered("Corner", n++), {p.x, h * 0.5f, p.z}, {kSidewalk, h, kSidewalk},
                               "CitySidewalk"));
        }
    }
  return s;
}

// --- road markings -----------------------------------------------------------------------------------------

Json CityGenerator::markings() const {
  Json out = object("Markings");
  // The paint lies 12 mm above the road plane, so that it doesn't flicker with it.
  const float y = 0.012f, lineWidth = 0.14f;
  size_t n = 0;
  // Edge lines between the lanes and the bay strips, one per straight run.
  for (bool eastWest : {true, false}) {
    // Strips asks about all four sides, but a road run is wanted once. Answering for north alone
    // gives runs along rows, and for east alone runs along columns.
    auto runs = strips(0, 0, map_.width(), map_.height(), [&](int c, int r, Heading side) {
      if (side != (eastWest ? Heading::North : Heading::East)) return false;
      return map_.drivable(c, r) && map_.runsAlong(c, r, eastWest ? Heading::East : Heading::North);
    });
    for (const Strip& st : runs) {
      glm::vec3 first = map_.centre(st.col, st.row);
      glm::vec3 last = eastWest ? map_.centre(st.col + st.length - 1, st.row)
                                : map_.centre(st.col, st.row + st.length - 1);
      glm::vec3 mid = (first + last) * 0.5f;
      float len = static_cast<float>(st.length) * DistrictMap::kTile;
      for (float side : {-1.0f, 1.0f}) {
        // The same distance on both sides of the centre line, so each run gets a pair of edge
        // lines.
        float off = side * (RoadNetwork::kBay - 1.25f);
        glm::vec3 p = mid + (eastWest ? glm::vec3(0, 0, off) : glm::vec3(off, 0, 0));
        glm::vec3 size = eastWest ? glm::vec3(len, 1, lineWidth) : glm::vec3(lineWidth, 1, len);
        addChild(out, shape(numbered("Edge", n++), "plane", {p.x, y, p.z}, size, "CityLine"));
      }
    }
  }
  for (int r = 0; r < map_.height(); ++r)
    for (int c = 0; c < map_.width(); ++c) {
      if (!map_.drivable(c, r)) continue;
      const Square& sq = map_.at(c, r);
      glm::vec3 centre = map_.centre(c, r);
      auto nb = map_.roadNeighbours(c, r);
      // Counts the sides with a road. Bends and dead ends are neither straight nor have three
      // ways, so they get no centre line or stop line.
      int ways = nb[0] + nb[1] + nb[2] + nb[3];
      if (map_.isStraight(c, r)) {
        // On a straight square a road to the east means that it runs east and west; otherwise it
        // runs north and south.
        bool eastWest = nb[static_cast<size_t>(Heading::East)];
        if (sq.crossing) {
          // Zebra stripes run with the traffic, side by side across the road.
          for (int k = 0; k < 11; ++k) {
            // Eleven stripes from -5 to 5, each 0.5 wide with a gap of 0.5, cover 10.5 m across
            // the road.
            float across = -5.0f + static_cast<float>(k);
            glm::vec3 p = centre + (eastWest ? glm::vec3(0, 0, across) : glm::vec3(across, 0, 0));
            glm::vec3 size = eastWest ? glm::vec3(3.0f, 1, 0.5f) : glm::vec3(0.5f, 1, 3.0f);
            addChild(out, shape(numbered("Zebra", n++), "plane", {p.x, y, p.z}, size, "CityLine"));
          }
          // A crossing square takes no dashes, which would run through the stripes.
          continue;
        }
        // A dashed centre line: two dashes per square.
        for (float at : {-3.0f, 3.0f}) {
          // The dashes cover -4.5 to -1.5 and 1.5 to 4.5, leaving 3 m open round the square's
          // middle.
          glm::vec3 p = centre + (eastWest ? glm::vec3(at, 0, 0) : glm::vec3(0, 0, at));
          glm::vec3 size = eastWest ? glm::vec3(3.0f, 1, lineWidth) : glm::vec3(lineWidth, 1, 3.0f);
          addChild(out, shape(numbered("Dash", n++), "plane", {p.x, y, p.z}, size, "CityLine"));
        }
      } else if (ways >= 3) {
        // Stop lines across each lane coming into a crossing.
        for (Heading in : kHeadings) {
          // Here in is the direction of travel, so traffic heading east comes from the western
          // neighbour. Without a road there, no lane enters and no line is needed.
          if (!nb[static_cast<size_t>(opposite(in))]) continue;
          // Steps back from the centre to the side the traffic enters by, then right into its
          // lane.
          glm::vec3 p =
              centre - toVector(in) * (kHalf - 0.4f) + toVector(rightOf(in)) * (RoadNetwork::kLane + 0.25f);
          bool eastWest = in == Heading::East || in == Heading::West;
          glm::vec3 size = eastWest ? glm::vec3(0.4f, 1, 3.6f) : glm::vec3(3.6f, 1, 0.4f);
          addChild(out, shape(numbered("Stop", n++), "plane", {p.x, y, p.z}, size, "CityLine"));
        }
      }
    }
  return out;
}

// --- buildings ---------------------------------------------------------------------------------------------

Json CityGenerator::buildings() const {
  Json out = object("Buildings");
  size_t n = 0;
  // One pass per height, so that neighbours of different heights don't merge into one box. A
  // square with a count outside 1 to 9 gets no building.
  for (int storeys = 1; storeys <= 9; ++storeys) {
    auto rects = rectangles(0, 0, map_.width(), map_.height(), [&](int c, int r) {
      const Square& s = map_.at(c, r);
      return s.kind == Ground::Building && s.storeys == storeys;
    });
    for (const Rect& rc : rects) {
      // Set back behind the sidewalk where a side faces a road, a little from the neighbours elsewhere.
      BuildingShape form;
      // Returns how far the wall stands back on this side and also records in form.road whether it
      // faces a road. It must therefore run for all four sides before the form goes to the
      // dresser. It looks at the row or column of squares just outside the rectangle.
      auto inset = [&](Heading side) {
        bool road = false, water = false;
        int len = (side == Heading::North || side == Heading::South) ? rc.cols : rc.rows;
        for (int k = 0; k < len; ++k) {
          int c = rc.col, r = rc.row;
          if (side == Heading::North || side == Heading::South) {
            c += k;
            r = side == Heading::North ? rc.row - 1 : rc.row + rc.rows;
          } else {
            r += k;
            c = side == Heading::West ? rc.col - 1 : rc.col + rc.cols;
          }
          road = road || map_.drivable(c, r);
          // The rectangle may touch the map's edge, so the square is checked to be inside before
          // its kind is read.
          water = water || (map_.inside(c, r) && map_.at(c, r).kind == Ground::Water);
        }
        form.road[static_cast<int>(side)] = road;
        // One road square is enough to set back the whole side, and road wins over water. The
        // extra 0.6 is the gap that the dresser's apron covers.
        return road ? kSidewalk + 0.6f : water ? 2.0f : 0.6f;
      };
      glm::vec3 nw = map_.centre(rc.col, rc.row) + glm::vec3(-kHalf, 0, kHalf);
      glm::vec3 se = map_.centre(rc.col + rc.cols - 1, rc.row + rc.rows - 1) + glm::vec3(kHalf, 0, -kHalf);
      // West and south insets are added and east and north ones taken off, so x0 to x1 and z0 to
      // z1 are the walls' real positions.
      float x0 = nw.x + inset(Heading::West), x1 = se.x - inset(Heading::East);
      float z1 = nw.z - inset(Heading::North), z0 = se.z + inset(Heading::South);
      float w = x1 - x0, d = z1 - z0;
      // A footprint under 3 m either way after the insets is dropped. The counter is not raised,
      // so building names stay consecutive.
      if (w < 3.0f || d < 3.0f) continue;
      uint32_t h = mix(map_.seed(), rc.col, rc.row, storeys);
      float floor = 3.5f;
      // Each map storey stands for two floors, with a third a half of the time in the lowest
      // class. Two storeys give 4 or 5 floors, so 15 or 18.5 m with the extra metre on top.
      int floors = storeys * 2 + static_cast<int>(h % 2);
      float height = static_cast<float>(floors) * floor + 1.0f;
      // The north-west square decides for the whole building, even where the rectangle reaches
      // into another district.
      const District* district = map_.districtAt(rc.col, rc.row);
      const std::vector<Rgb>& palette =
          district && !district->facades.empty() ? district->facades : map_.facades();
      // The palette must hold at least one colour, as must the map's roofs below, because the
      // remainder by a size of 0 is undefined.
      Rgb facade = palette[h % palette.size()];
      // With unit values from 0 to 1 the brightness varies from 0.92 to 1.08, so that equal
      // palette colours side by side still differ a little.
      float shade = 0.92f + 0.16f * unit(mix(h, 1));
      facade = {std::min(1.0f, facade.r * shade), std::min(1.0f, facade.g * shade),
                std::min(1.0f, facade.b * shade)};
      form.width = w;
      form.depth = d;
      form.height = height;
      form.storeys = storeys;
      form.style = district ? district->style : Style::Stucco;
      form.facade = facade;
      // Takes higher bits than the facade did, so that the roof colour doesn't simply follow the
      // wall colour.
      form.roof = map_.roofs()[(h >> 8) % map_.roofs().size()];
      // The dresser draws its shop fronts and roof pieces from this same hash.
      form.look = h;
      glm::vec3 at{(x0 + x1) * 0.5f, 0.0f, (z0 + z1) * 0.5f};
      Json b = object(numbered("Building", n++), at);
      // The collider is the plain wall box; cornices, parapets and roof pieces add nothing solid.
      b["components"] = Json::array({boxCollider({w, height, d}, {0, height * 0.5f, 0})});
      b["children"] = BuildingDresser::parts(form);
      addChild(out, b);
    }
  }
  return out;
}

// --- parks, trees, the square ------------------------------------------------------------------------------

Json CityGenerator::greenery() const {
  Json out = object("Greenery");
  size_t n = 0;
  // Places one tree at p, with everything about it drawn from h. The collider covers a trunk only:
  // at size 4 it is 0.5 square and 3.2 high.
  auto tree = [&](glm::vec3 p, uint32_t h) {
    float size = 3.0f + 2.0f * unit(mix(h, 5));
    float trunk = 2.0f + size * 0.3f;
    Json t = object(numbered("Tree", n++), p, 360.0f * unit(mix(h, 9)));
    t["components"] = Json::array({boxCollider({0.5f, trunk, 0.5f}, {0, trunk * 0.5f, 0})});
    Rgb leaves{0.2f + 0.1f * unit(mix(h, 6)), 0.42f + 0.14f * unit(mix(h, 7)),
               0.18f + 0.06f * unit(mix(h, 8))};
    // Broadleaves mostly, a pine in four, a poplar in six; each a little bigger or smaller.
    static const char* kKinds[] = {"TreeRound",  "TreeRound", "TreePine",
                                   "TreePoplar", "TreeRound", "TreePoplar"};
    // A quarter are pines at once. The others use bits from 3 up to pick from the table, where one
    // entry in six is a pine again and two are poplars.
    const char* kind = h % 4 == 0 ? "TreePine" : kKinds[(h >> 3) % 6];
    if (std::string(kind) == "TreePine") leaves = {leaves.r * 0.7f, leaves.g * 0.8f, leaves.b * 0.95f};
    Json crown = object("Crown");
    // Sits on a child so that the scale, 1.11 to 1.35 for sizes 3 to 5, doesn't change the trunk's
    // collider on the parent.
    crown["scale"] = vec(glm::vec3(0.75f + 0.12f * size));
    crown["components"] = Json::array({{{"type", "MeshRenderer"},
                                        {"model", kind},
                                        {"node", "Tree"},
                                        {"color", colour(leaves)},
                                        {"lodDistance", 70},
                                        {"lodNode", "Far"}}});
    addChild(t, crown);
    addChild(out, t);
  };
  int m = kMargin;
  for (int r = -m; r < map_.height() + m; ++r)
    for (int c = -m; c < map_.width() + m; ++c) {
      Ground k = kindAt(c, r);
      glm::vec3 centre = map_.centre(c, r);
      uint32_t h = mix(map_.seed(), c, r, 11);
      if (k == Ground::Park || k == Ground::Trees) {
        // Keep trees off the sidewalks: the usable part of a park square shrinks on its road sides.
        float lo[2] = {-kHalf + 1.5f, -kHalf + 1.5f}, hi[2] = {kHalf - 1.5f, kHalf - 1.5f};
        if (map_.inside(c, r)) {
          if (map_.drivable(c - 1, r)) lo[0] = -kHalf + kSidewalk + 1.5f;
          if (map_.drivable(c + 1, r)) hi[0] = kHalf - kSidewalk - 1.5f;
          // The row above is to the north, which is +z, so it lowers the upper z limit; the row
          // below raises the lower one.
          if (map_.drivable(c, r - 1)) hi[1] = kHalf - kSidewalk - 1.5f;
          if (map_.drivable(c, r + 1)) lo[1] = -kHalf + kSidewalk + 1.5f;
        }
        // Woods on the map are dense; the country round it thins out away from the map.
        int count = k == Ground::Trees ? 2 : static_cast<int>(h % 2) + 1;
        if (!map_.inside(c, r)) {
          // Counts squares beyond the map's edge, 1 for the first ring: on a map 20 wide, column
          // 21 gives 2. The first two rings get one tree on about half of their wooded squares,
          // and nothing grows farther out.
          int away = std::max({-c, -r, c - map_.width() + 1, r - map_.height() + 1});
          count = away <= 2 && h % 2 == 0 ? 1 : 0;
        }
        for (int t = 0; t < count; ++t) {
          // A hash of its own for each tree, so that two trees on one square differ in place, kind
          // and size.
          uint32_t th = mix(h, t, 1);
          float x = lo[0] + (hi[0] - lo[0]) * unit(mix(th, 1));
          float z = lo[1] + (hi[1] - lo[1]) * unit(mix(th, 2));
          tree(centre + glm::vec3(x, 0, z), th);
        }
      }
    }
  // A fountain in the middle of each paved square of at least 2 by 2.
  auto plazas = rectangles(0, 0, map_.width(), map_.height(),
                           [&](int c, int r) { return map_.at(c, r).kind == Ground::Plaza; });
  for (size_t i = 0; i < plazas.size(); ++i) {
    const Rect& rc = plazas[i];
    // Smaller squares are skipped but still counted, so fountain numbers can have gaps.
    if (rc.cols < 2 || rc.rows < 2) continue;
    glm::vec3 mid =
        (map_.centre(rc.col, rc.row) + map_.centre(rc.col + rc.cols - 1, rc.row + rc.rows - 1)) * 0.5f;
    Json f = object(numbered("Fountain", i), mid);
    f["components"] = Json::array({boxCollider({7.5f, 1.0f, 7.5f}, {0, 0.5f, 0})});
    addChild(f, shape("Basin", "cylinder", {0, 0.4f, 0}, {8.0f, 0.4f, 8.0f}, "CityStone"));
    addChild(f, shape("Pool", "cylinder", {0, 0.81f, 0}, {7.2f, 0.02f, 7.2f}, "CityWater"));
    addChild(f, shape("Column", "cylinder", {0, 1.8f, 0}, {0.9f, 1.8f, 0.9f}, "CityStone"));
    addChild(f, shape("Bowl", "cylinder", {0, 3.2f, 0}, {3.0f, 0.2f, 3.0f}, "CityStone"));
    addChild(out, f);
    // Benches facing it.
    for (int k = 0; k < 4; ++k) {
      Heading side = kHeadings[k];
      glm::vec3 p = mid + toVector(side) * 8.0f;
      // The number combines the square's index and the side, so benches of different squares never
      // share a name, and each bench is turned to the fountain.
      Json bench = object(numbered("Bench", i * 4 + static_cast<size_t>(k)), p, yawOf(opposite(side)));
      bench["components"] = Json::array({{{"type", "MeshRenderer"}, {"model", "Bench"}, {"node", "Bench"}}});
      addChild(out, bench);
    }
  }
  return out;
}

// --- the river and the harbour -----------------------------------------------------------------------------

Json CityGenerator::water() const {
  Json out = object("Water");
  int m = kMargin;
  // Bridge squares count as water too, so the surface, bed and volume run on beneath the bridges
  // without a break.
  auto wet = [&](int c, int r) {
    Ground k = kindAt(c, r);
    return k == Ground::Water || k == Ground::Bridge;
  };
  auto rects = rectangles(-m, -m, map_.width() + m, map_.height() + m, wet);
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect& rc = rects[i];
    glm::vec3 mid =
        (map_.centre(rc.col, rc.row) + map_.centre(rc.col + rc.cols - 1, rc.row + rc.rows - 1)) * 0.5f;
    float w = static_cast<float>(rc.cols) * DistrictMap::kTile,
          d = static_cast<float>(rc.rows) * DistrictMap::kTile;
    Json o = object(numbered("Basin", i), {mid.x, 0, mid.z});
    addChild(o, shape("Surface", "plane", {0, -0.6f, 0}, {w, 1, d}, "CityWater"));
    // The bed's top is at -4, where the earth blocks of the ground end as well.
    Json bed = object("Bed", {0, -4.5f, 0});
    bed["scale"] = vec({w, 1.0f, d});
    bed["components"] = Json::array({{{"type", "BoxCollider"}}});
    addChild(o, bed);
    // Falling in fails the level; the volume keeps well below a bridge's deck. Only the taxi can fall
    // in, so the volume never pairs with the traffic and people on the bridges.
    Json zone = object("Volume");
    // Reaches from -4 up to -0.3, so it starts at the bed and stays 0.3 below the road's level.
    zone["components"] = Json::array(
        {taxiOnly(boxCollider({w, 3.7f, d}, {0, -2.15f, 0}, true)), {{"type", "WaterCollision"}}});
    addChild(o, zone);
    addChild(out, o);
  }
  // Quay walls where water meets land, from the river bed to just above the ground.
  auto walls = strips(-m, -m, map_.width() + m, map_.height() + m, [&](int c, int r, Heading side) {
    int nc = c + columnStep(side), nr = r + rowStep(side);
    bool inRange = nc >= -m && nr >= -m && nc < map_.width() + m && nr < map_.height() + m;
    // Next to a pit no quay is drawn, because pits builds a wall on each of its own sides.
    return wet(c, r) && inRange && !wet(nc, nr) && kindAt(nc, nr) != Ground::Pit;
  });
  for (size_t i = 0; i < walls.size(); ++i) {
    const Strip& st = walls[i];
    bool alongRow = st.side == Heading::North || st.side == Heading::South;
    glm::vec3 first = map_.centre(st.col, st.row);
    glm::vec3 last =
        alongRow ? map_.centre(st.col + st.length - 1, st.row) : map_.centre(st.col, st.row + st.length - 1);
    // The wall is 0.5 thick and stands inside the water square, with its back on the border with
    // the land.
    glm::vec3 mid = (first + last) * 0.5f + toVector(st.side) * (kHalf - 0.25f);
    float len = static_cast<float>(st.length) * DistrictMap::kTile;
    glm::vec3 size = alongRow ? glm::vec3(len, 4.6f, 0.5f) : glm::vec3(0.5f, 4.6f, len);
    // Spans -4.52 to 0.08, so its foot is hidden in the bed and its top shows as a low edge along
    // the ground.
    addChild(out, shape(numbered("Quay", i), "box", {mid.x, -2.22f, mid.z}, size, "CityStone"));
  }
  return out;
}

Json CityGenerator::bridges() const {
  Json out = object("Bridges");
  size_t n = 0;
  for (int r = 0; r < map_.height(); ++r)
    for (int c = 0; c < map_.width(); ++c) {
      if (map_.at(c, r).kind != Ground::Bridge) continue;
      glm::vec3 centre = map_.centre(c, r);
      // A road to the north means the bridge runs north and south; without one it is taken to run
      // east and west. The pier and the rails follow from this.
      bool northSouth = map_.roadNeighbours(c, r)[static_cast<size_t>(Heading::North)];
      Json span = object(numbered("Span", n++), centre);
      // The solid part only. Its top is at 0, level with the earth blocks at both ends, so a car
      // rolls on without a step. The road on it is drawn by surfaces.
      Json deck = object("Deck", {0, -0.3f, 0});
      deck["scale"] = vec({DistrictMap::kTile, 0.6f, DistrictMap::kTile});
      deck["components"] = Json::array({{{"type", "BoxCollider"}}});
      addChild(span, deck);
      // The visible concrete ends 5 cm below the road plane, so the two don't flicker. It is a
      // little wider than the square in x.
      addChild(span, shape("Slab", "box", {0, -0.45f, 0},
                           {DistrictMap::kTile + 0.02f, 0.8f, DistrictMap::kTile}, "CityConcrete"));
      addChild(span, shape("Pier", "box", {0, -2.8f, 0},
                           northSouth ? glm::vec3(8, 4.2f, 2.2f) : glm::vec3(2.2f, 4.2f, 8), "CityConcrete"));
      for (float side : {-1.0f, 1.0f}) {
        // Rails stand on the two sides along the road and leave the ends open. They are solid and
        // 1 m high.
        glm::vec3 p = northSouth ? glm::vec3(side * (kHalf - 0.15f), 0.5f, 0)
                                 : glm::vec3(0, 0.5f, side * (kHalf - 0.15f));
        glm::vec3 size = northSouth ? glm::vec3(0.3f, 1.0f, DistrictMap::kTile)
                                    : glm::vec3(DistrictMap::kTile, 1.0f, 0.3f);
        addChild(span, solidBox(side < 0 ? "RailA" : "RailB", p, size, "CityRail"));
      }
      addChild(out, span);
    }
  return out;
}

Json CityGenerator::pits() const {
  Json out = object("Pits");
  auto rects = rectangles(0, 0, map_.width(), map_.height(),
                          [&](int c, int r) { return map_.at(c, r).kind == Ground::Pit; });
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect& rc = rects[i];
    glm::vec3 mid =
        (map_.centre(rc.col, rc.row) + map_.centre(rc.col + rc.cols - 1, rc.row + rc.rows - 1)) * 0.5f;
    float w = static_cast<float>(rc.cols) * DistrictMap::kTile,
          d = static_cast<float>(rc.rows) * DistrictMap::kTile;
    Json o = object(numbered("Pit", i), {mid.x, 0, mid.z});
    // The floor's top is at -5, where the side walls end and the volume starts.
    Json floor = shape("Floor", "box", {0, -5.5f, 0}, {w, 1.0f, d}, "CityDirt");
    floor["components"].push_back({{"type", "BoxCollider"}});
    addChild(o, floor);
    for (Heading side : kHeadings) {
      bool alongRow = side == Heading::North || side == Heading::South;
      // North and south walls lie half the depth away, east and west ones half the width. The 0.2
      // taken off keeps the 0.4 thick wall inside the pit.
      glm::vec3 p = toVector(side) * ((alongRow ? d : w) * 0.5f - 0.2f);
      glm::vec3 size = alongRow ? glm::vec3(w, 5.0f, 0.4f) : glm::vec3(0.4f, 5.0f, d);
      addChild(o, shape(std::string("Wall") + nameOf(side), "box", {p.x, -2.5f, p.z}, size, "CityDirt"));
    }
    // The ledge itself: falling in ends the level, with the dry wording.
    Json zone = object("Volume");
    // Covers -5 to -1.2, so a taxi has to drop well below the edge before it counts as fallen.
    zone["components"] = Json::array({taxiOnly(boxCollider({w, 3.8f, d}, {0, -3.1f, 0}, true)),
                                      {{"type", "WaterCollision"}, {"isWater", false}}});
    addChild(o, zone);
    addChild(out, o);
  }
  return out;
}

// --- street lamps ------------------------------------------------------------------------------------------

Json CityGenerator::lamps() const {
  Json out = object("Lamps");
  size_t n = 0;
  for (int r = 0; r < map_.height(); ++r)
    for (int c = 0; c < map_.width(); ++c) {
      if (!map_.drivable(c, r) || !map_.isStraight(c, r) || map_.at(c, r).kind == Ground::Bridge) continue;
      // Counts column and row together, so along a road a lamp place comes once in lampSpacing
      // squares, and parallel roads are shifted against each other. The spacing must not be 0.
      if ((c + r) % map_.lampSpacing() != 0 || map_.at(c, r).crossing) continue;
      bool eastWest = map_.roadNeighbours(c, r)[static_cast<size_t>(Heading::East)];
      for (Heading side : eastWest ? std::array<Heading, 2>{Heading::North, Heading::South}
                                   : std::array<Heading, 2>{Heading::East, Heading::West}) {
        // Each side is checked alone, so a road with a sidewalk on one side gets lamps on that
        // side only.
        if (!map_.hasSidewalk(c + columnStep(side), r + rowStep(side))) continue;
        // At the square's edge, half a metre in from the kerb, arm over the road.
        Heading along = eastWest ? Heading::East : Heading::South;
        glm::vec3 p =
            map_.centre(c, r) + toVector(side) * (RoadNetwork::kKerb + 0.6f) + toVector(along) * kHalf;
        bool blocked = false;
        // One clearing within reach is enough. A lamp exactly at the radius still stands, and the
        // place is left empty, not moved.
        for (const Clearing& cl : clear_) blocked = blocked || glm::length(cl.at - p) < cl.radius;
        if (blocked) continue;
        // Turned to face the road, so that the arm and the light, which extend along the lamp's
        // own +z, hang over it.
        Json lamp = object(numbered("Lamp", n++), {p.x, kKerbHeight, p.z}, yawOf(opposite(side)));
        lamp["components"] =
            Json::array({{{"type", "RigidBody"}, {"mass", 80}, {"isKinematic", true}}, {{"type", "Poles"}}});
        // The post's collider stands 0.2 m clear of the sidewalk until the taxi knocks it down.
        Json post = shape("Post", "cylinder", {0, 2.7f, 0}, {0.22f, 2.5f, 0.22f}, "CityLampPost");
        // The box is scaled along with the post: 1.4 times 0.22 makes it 0.31 wide and 2 times 2.5
        // makes it 5 high, from 0.2 to 5.2 above the lamp's base.
        post["components"].push_back(boxCollider({1.4f, 2.0f, 1.4f}, {0, 0, 0}));
        addChild(lamp, post);
        addChild(lamp, shape("Arm", "box", {0, 5.1f, 0.9f}, {0.12f, 0.12f, 1.8f}, "CityLampPost"));
        addChild(lamp, shape("Light", "box", {0, 5.0f, 1.7f}, {0.35f, 0.14f, 0.6f}, "CityLampLight"));
        addChild(out, lamp);
      }
    }
  return out;
}

// --- checkpoints and camera zones --------------------------------------------------------------------------

Json CityGenerator::checkpoints() const {
  Json out = object("Checkpoints");
  size_t n = 0;
  for (int r = 0; r < map_.height(); ++r)
    for (int c = 0; c < map_.width(); ++c) {
      if (!map_.drivable(c, r) || !map_.at(c, r).checkpoint) continue;
      // A square's direction is read from its eastern neighbour: a road there means east and west,
      // otherwise north and south.
      bool eastWest = map_.roadNeighbours(c, r)[static_cast<size_t>(Heading::East)];
      // One volume per direction: the reset button brings the taxi back into the lane it passed, facing on.
      for (Heading h : eastWest ? std::array<Heading, 2>{Heading::East, Heading::West}
                                : std::array<Heading, 2>{Heading::North, Heading::South}) {
        glm::vec3 p = roads_.lanePoint(c, r, h);
        Json cp = object(numbered("CheckPoint", n++), {p.x, 0.05f, p.z}, yawOf(h));
        cp["tag"] = "LastVisitCheckPoint";
        // From the lane point the box reaches from -1.75 to 4.25 along its own x axis and from 0
        // to 3 in height. Its 1.25 offset turns with the heading.
        cp["components"] = Json::array({boxCollider({6.0f, 3.0f, 2.0f}, {1.25f, 1.5f, 0}, true)});
        addChild(out, cp);
      }
      // A gantry over the road shows where it is.
      glm::vec3 centre = map_.centre(c, r);
      // Built across its own x axis, which suits a road going north and south, so it is turned a
      // quarter for the other direction. It has no collider here. The counter is shared with the
      // volumes: CheckPoint1, CheckPoint2, Gantry3.
      Json g = object(numbered("Gantry", n++), centre, eastWest ? 90.0f : 0.0f);
      for (float side : {-1.0f, 1.0f})
        addChild(g, shape(side < 0 ? "PostA" : "PostB", "box", {side * 6.6f, 2.9f, 0}, {0.3f, 5.8f, 0.3f},
                          "CityCheckpoint"));
      addChild(g, shape("Beam", "box", {0, 5.6f, 0}, {13.5f, 0.5f, 0.3f}, "CityCheckpoint"));
      addChild(g, shape("Sign", "box", {0, 5.0f, 0.1f}, {3.0f, 0.8f, 0.1f}, "CityCheckpointSign"));
      addChild(out, g);
    }
  return out;
}

Json CityGenerator::cameraZones() const {
  // A zone is marked by gates where the roads cross into it, not by a volume over all of it: the taxi
  // only has to enter one on its way in, and a volume over the whole zone would pair with every car,
  // walker and lamp inside it on every physics step.
  Json out = object("CameraZones");
  // One counter serves both calls below, so gate numbers carry on from the city zones to the
  // offroad ones.
  size_t n = 0;
  auto gates = [&](const std::vector<Area>& areas, const char* tag, const char* name) {
    for (const Area& a : areas)
      for (int r = a.row0; r <= a.row1; ++r)
        for (int c = a.col0; c <= a.col1; ++c) {
          if (!map_.drivable(c, r)) continue;
          bool entry = false;
          for (Heading h : kHeadings) {
            int nc = c + columnStep(h), nr = r + rowStep(h);
            // A gate goes on a zone square from which a road leads straight out of the zone.
            // Squares surrounded by zone or by undrivable ground get none.
            entry = entry || (map_.drivable(nc, nr) && !a.contains(nc, nr));
          }
          if (!entry) continue;
          Json g = object(name + std::to_string(++n), map_.centre(c, r));
          g["tag"] = tag;
          // Fills the whole square from the ground to 4 m, so a car crosses it in whichever lane
          // it drives.
          g["components"] =
              Json::array({boxCollider({DistrictMap::kTile, 4.0f, DistrictMap::kTile}, {0, 2.0f, 0}, true)});
          addChild(out, g);
        }
  };
  gates(map_.cityZones(), "city", "CityGate");
  gates(map_.offroadZones(), "offroad", "OffroadGate");
  return out;
}

Json CityGenerator::edgeOfTheWorld() const {
  // Invisible walls at the far side of the country round the map, should anything get past the border.
  Json out = object("Bounds");
  // The margin counts on both sides, so the walls stand beyond the drawn country and not at the
  // map's edge.
  float w = static_cast<float>(map_.width() + 2 * kMargin) * DistrictMap::kTile;
  float d = static_cast<float>(map_.height() + 2 * kMargin) * DistrictMap::kTile;
  const struct {
    const char* name;
    glm::vec3 at, size;
  } walls[] = {{"North", {0, 10, d * 0.5f + 1}, {w + 4, 20, 2}},
               {"South", {0, 10, -d * 0.5f - 1}, {w + 4, 20, 2}},
               {"East", {w * 0.5f + 1, 10, 0}, {2, 20, d + 4}},
               {"West", {-w * 0.5f - 1, 10, 0}, {2, 20, d + 4}}};
  for (const auto& wall : walls) {
    Json o = object(wall.name, wall.at);
    o["components"] = Json::array({boxCollider(wall.size, {0, 0, 0})});
    addChild(out, o);
  }
  return out;
}

}  // namespace citybuilder
