/*
 * Builds the scene tree of moving and waiting city life from the district map and the block loops
 * of the road network. Clearings have to be registered through keepClear before build runs,
 * because build consults them while it places the path cars. Movers are created first and note
 * their scene paths in one list per activity zone; the zone objects are written near the end from
 * those lists. Variation comes from hashing the map's seed with running numbers or positions.
 * build also refills the counts, so they describe the latest run.
 */
#include "LifeGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Prototypes.h"
#include "SceneParts.h"

namespace citybuilder {
namespace {

constexpr float kCarSpacing = 80.0f;     // metres of loop per path car
constexpr float kWalkerSpacing = 90.0f;  // metres of sidewalk per pedestrian

// The points become children P0, P1 and so on, in the order of travel. Movers refer to the result
// by its scene path, so the name must be unique among its siblings.
Json pathObject(const std::string& name, const std::vector<glm::vec3>& pts) {
  Json o = object(name);
  o["components"] = Json::array({{{"type", "PathContainer"}}});
  for (size_t i = 0; i < pts.size(); ++i) addChild(o, object("P" + std::to_string(i), pts[i]));
  return o;
}

// The points of a closed loop starting from point `first`.
std::vector<glm::vec3> rotated(const std::vector<glm::vec3>& pts, size_t first) {
  std::vector<glm::vec3> out;
  for (size_t i = 0; i < pts.size(); ++i) out.push_back(pts[(first + i) % pts.size()]);
  return out;
}

// Degrees about the vertical, 0 along +z and 90 along +x: from (0,0,0) to (5,0,0) gives 90. Height
// differences are ignored.
float yawTowards(glm::vec3 from, glm::vec3 to) {
  glm::vec3 d = to - from;
  return std::atan2(d.x, d.z) * 57.2957795f;
}

// The index of the loop point nearest to `distance` metres along the loop.
size_t pointAt(const std::vector<glm::vec3>& pts, float distance) {
  // Takes the first point at or beyond the distance: with points 10 m apart, 25 m gives index 3. A
  // distance that no point reaches falls back to the start of the loop.
  float walked = 0.0f;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (walked >= distance) return i;
    walked += glm::length(pts[(i + 1) % pts.size()] - pts[i]);
  }
  return 0;
}

}  // namespace

// Both references are kept, so the map and the network must outlive the generator.
LifeGenerator::LifeGenerator(const DistrictMap& map, const RoadNetwork& roads) : map_(map), roads_(roads) {}

// A point exactly on the radius counts as clear.
bool LifeGenerator::clearAt(glm::vec3 p) const {
  for (const Clearing& c : clear_)
    if (glm::length(c.at - p) < c.radius) return false;
  return true;
}

bool LifeGenerator::inCityZone(int block) const {
  // Path cars circle only blocks that lie wholly inside a city zone; the rest is left to the free cars.
  bool any = false;
  for (int r = 0; r < map_.height(); ++r)
    for (int c = 0; c < map_.width(); ++c) {
      // One square of the block outside all city zones rules the block out, though its squares may
      // lie in different zones. A block without squares gives false.
      if (roads_.blockOf(c, r) != block) continue;
      any = true;
      bool inside = false;
      for (const Area& a : map_.cityZones()) inside = inside || a.contains(c, r);
      if (!inside) return false;
    }
  return any;
}

int LifeGenerator::zoneOf(glm::vec3 p) const {
  // The first activity zone holding the point, else the nearest one.
  int best = 0;
  float bestDistance = 1e30f;
  const auto& zones = map_.activityZones();
  for (size_t i = 0; i < zones.size(); ++i) {
    const Area& a = zones[i];
    // Squares are 12 m wide, so 6 m from the outer centres reaches the zone's edge. Columns grow
    // towards +x and rows towards -z, which is why the north-west corner has the smaller x and the
    // larger z.
    glm::vec3 nw = map_.centre(a.col0, a.row0) + glm::vec3(-6, 0, 6);
    glm::vec3 se = map_.centre(a.col1, a.row1) + glm::vec3(6, 0, -6);
    // Distance to the rectangle along one axis, 0 inside it: for a zone from x = -6 to 30, a point
    // at x = 34 is 4 m away.
    float dx = std::max({nw.x - p.x, 0.0f, p.x - se.x});
    float dz = std::max({se.z - p.z, 0.0f, p.z - nw.z});
    float d = std::sqrt(dx * dx + dz * dz);
    // The strict comparison lets the first of several zones containing the point win, since a
    // later distance of 0 does not beat 0.
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// The mean of the block's square centres; for an L-shaped block it can lie outside the block. A
// block without squares gives the origin instead of a division by zero.
glm::vec3 LifeGenerator::blockCentre(int block) const {
  glm::vec3 sum(0.0f);
  int n = 0;
  for (int r = 0; r < map_.height(); ++r)
    for (int c = 0; c < map_.width(); ++c)
      if (roads_.blockOf(c, r) == block) {
        sum += map_.centre(c, r);
        ++n;
      }
  return n ? sum / static_cast<float>(n) : sum;
}

Json LifeGenerator::build() const {
  // Reset first, so that a second build does not add to the numbers of the first.
  counts_ = {};
  Json life = object("CityLife");
  Json lanes = object("Lanes"), cars = object("Cars"), walks = object("Walks"),
       people = object("Pedestrians");
  const auto& zones = map_.activityZones();
  // Same index as the map's activity zones. Starting from empty arrays makes a zone without movers
  // list nothing instead of null.
  std::vector<Json> zoneWalkers(zones.size(), Json::array()), zoneCars(zones.size(), Json::array());
  int carCount = 0, walkerCount = 0, loopIndex = 0;

  for (const BlockLoop& loop : roads_.loops()) {
    if (!inCityZone(loop.block)) continue;
    // Cars, evenly spread, none starting near a start marker.
    int n = std::clamp(static_cast<int>(loop.laneLength / kCarSpacing), 1, 3);
    // Alternates over the loops that get this far; blocks outside the city zones do not advance
    // loopIndex.
    PathCarKind kind = loopIndex % 2 == 0 ? PathCarKind::StopAndGo : PathCarKind::Patient;
    for (int k = 0; k < n; ++k) {
      // A loop of 240 m gets three cars, aimed at 0, 80 and 160 m.
      size_t first = pointAt(loop.lane, loop.laneLength * static_cast<float>(k) / static_cast<float>(n));
      // Moves on point by point for at most one full round. If the whole loop is blocked, the
      // check below drops the car.
      for (size_t tries = 0; tries < loop.lane.size() && !clearAt(loop.lane[first]); ++tries)
        first = (first + 1) % loop.lane.size();
      if (!clearAt(loop.lane[first])) continue;
      auto pts = rotated(loop.lane, first);
      std::string id = "Lane" + std::to_string(++carCount);
      addChild(lanes, pathObject(id, pts));
      std::string name = "Car" + std::to_string(carCount);
      uint32_t h = mix(map_.seed(), carCount, 3);
      addChild(cars, Prototypes::pathCar(name, kind, "/CityLife/Lanes/" + id, pts[0],
                                         yawTowards(pts[0], pts[1]), Prototypes::carPaint(h), 5.0f));
      // The zone is chosen by the block's centre, not by the car's position, so that the cars and
      // walkers of one block are held and released together.
      zoneCars[static_cast<size_t>(zoneOf(blockCentre(loop.block)))].push_back("/CityLife/Cars/" + name);
      ++counts_.pathCars;
    }
    ++loopIndex;
  }

  // Pedestrians round the blocks, at sidewalk height.
  for (const BlockLoop& loop : roads_.loops()) {
    if (loop.walk.empty()) continue;
    // A copy, because the heights are changed and the loop belongs to the network.
    std::vector<glm::vec3> walk = loop.walk;
    for (glm::vec3& p : walk) p.y = 0.15f;
    float length = 0.0f;
    for (size_t i = 0; i < walk.size(); ++i) length += glm::length(walk[(i + 1) % walk.size()] - walk[i]);
    int n = std::clamp(static_cast<int>(length / kWalkerSpacing), 1, 3);
    for (int k = 0; k < n; ++k) {
      // Start part of the way along a side, not at a corner, and walk some of the loops the other way.
      size_t corner = (static_cast<size_t>(k) * walk.size()) / static_cast<size_t>(n);
      auto pts = rotated(walk, corner);
      // Puts the start 40% along the first side and moves the corner to the end. For corners A B C
      // D the path becomes start, B, C, D, A, and closing it leads back along the same side.
      glm::vec3 start = pts[0] + (pts[1] - pts[0]) * 0.4f;
      pts.insert(pts.begin(), start);
      pts.erase(pts.begin() + 1);
      pts.push_back(walk[corner]);
      uint32_t h = mix(map_.seed(), walkerCount, 9);
      // Has to happen before the walker is made, since its place and direction come from the first
      // two points.
      if (h % 3 == 0) std::reverse(pts.begin(), pts.end());
      std::string id = "Walk" + std::to_string(++walkerCount);
      addChild(walks, pathObject(id, pts));
      std::string name = "Walker" + std::to_string(walkerCount);
      float speed = 1.0f + 0.4f * unit(mix(h, 1));
      addChild(people, Prototypes::pedestrian(name, "/CityLife/Walks/" + id, true, false, pts[0],
                                              yawTowards(pts[0], pts[1]), h, speed));
      zoneWalkers[static_cast<size_t>(zoneOf(blockCentre(loop.block)))].push_back("/CityLife/Pedestrians/" +
                                                                                  name);
      ++counts_.walkers;
    }
  }

  // People crossing the road at the zebra crossings, there and back.
  for (int r = 0; r < map_.height(); ++r)
    for (int c = 0; c < map_.width(); ++c) {
      if (!map_.drivable(c, r) || !map_.at(c, r).crossing) continue;
      // A road neighbour to the east means the road runs east-west, so people cross north-south.
      bool eastWest = map_.roadNeighbours(c, r)[static_cast<size_t>(Heading::East)];
      Heading across = eastWest ? Heading::South : Heading::East;
      int ac = columnStep(across), ar = rowStep(across);
      if (!map_.hasSidewalk(c - ac, r - ar) || !map_.hasSidewalk(c + ac, r + ar)) continue;
      glm::vec3 centre = map_.centre(c, r), d = toVector(across);
      std::vector<glm::vec3> pts;
      // The close pairs at 5.8 and 6.2 m make the step at the kerb: the height changes between
      // 0.15 and 0 within 0.4 m, and the road between is crossed flat.
      for (float s : {-RoadNetwork::kWalk, -6.2f, -5.8f, 5.8f, 6.2f, RoadNetwork::kWalk}) {
        glm::vec3 p = centre + d * s;
        p.y = std::fabs(s) > 6.0f ? 0.15f : 0.0f;
        pts.push_back(p);
      }
      // Crossers share the numbering with the block walkers, so Walk names stay unique.
      std::string id = "Walk" + std::to_string(++walkerCount);
      addChild(walks, pathObject(id, pts));
      std::string name = "Crosser" + std::to_string(walkerCount);
      uint32_t h = mix(map_.seed(), c, r, 21);
      addChild(people, Prototypes::pedestrian(name, "/CityLife/Walks/" + id, true, true, pts[0],
                                              yawTowards(pts[0], pts[1]), h, 1.1f));
      ++counts_.walkers;
    }

  // Bus stops with people waiting.
  Json stops = object("BusStops");
  for (size_t i = 0; i < map_.busStops().size(); ++i) {
    const BusStopMark& s = map_.busStops()[i];
    Heading kerb = rightOf(s.heading);
    glm::vec3 base = map_.centre(s.col, s.row) + toVector(kerb) * (RoadNetwork::kKerb + 2.6f);
    base.y = 0.15f;
    // The shelter's local +x points away from the road.
    addChild(stops, Prototypes::shelter("Shelter" + std::to_string(i + 1), base, yawOf(kerb) - 90.0f));
    for (int k = 0; k < 2; ++k) {
      // The two stand 1.4 m nearer the road than the shelter's origin, one on each side of it
      // along the kerb, and face the road. Their empty path means they have no route.
      glm::vec3 p = map_.centre(s.col, s.row) + toVector(kerb) * (RoadNetwork::kKerb + 1.2f) +
                    toVector(s.heading) * (k == 0 ? -1.0f : 1.1f);
      p.y = 0.15f;
      uint32_t h = mix(map_.seed(), static_cast<int>(i), k, 31);
      addChild(people, Prototypes::pedestrian("Waiting" + std::to_string(i * 2 + static_cast<size_t>(k) + 1),
                                              "", false, false, p, yawOf(opposite(kerb)), h, 0.0f));
      ++counts_.standing;
    }
  }

  // Free-driving cars and their destination volumes.
  Json nav = object("FreeTraffic");
  Json dests = object("Destinations"), navCars = object("Cars");
  int destCount = 0, freeCount = 0;
  for (const Circuit& circuit : map_.circuits()) {
    // Filled for the whole circuit before its cars are made, as each car gets the complete list.
    std::vector<std::string> refs;
    for (auto [c, r] : circuit.squares) {
      std::string name = "Dest" + std::to_string(++destCount);
      Json d = object(name, map_.centre(c, r));
      d["tag"] = "navdest";
      d["components"] = Json::array({boxCollider({6.0f, 4.0f, 6.0f}, {0, 2.0f, 0}, true)});
      addChild(dests, d);
      refs.push_back("/CityLife/FreeTraffic/Destinations/" + name);
    }
    // Each car starts on one of the circuit's squares, heading for it: the volume it stands in sends it
    // on to the next at once.
    for (int k = 0; k < circuit.cars; ++k) {
      // Spreads the cars over the circuit by index: 8 squares and 3 cars give squares 0, 2 and 5.
      size_t at = (static_cast<size_t>(k) * circuit.squares.size()) / static_cast<size_t>(circuit.cars);
      auto [c, r] = circuit.squares[at];
      std::string name = "FreeCar" + std::to_string(++freeCount);
      addChild(navCars, Prototypes::freeCar(name, refs, static_cast<int>(at), map_.centre(c, r),
                                            Prototypes::carPaint(mix(map_.seed(), freeCount, 41))));
      ++counts_.freeCars;
    }
  }
  addChild(nav, dests);
  addChild(nav, navCars);

  // Activity zones: the listed movers stand still until the taxi comes in.
  Json zoneRoot = object("Zones");
  for (size_t i = 0; i < zones.size(); ++i) {
    const Area& a = zones[i];
    glm::vec3 nw = map_.centre(a.col0, a.row0) + glm::vec3(-6, 0, 6);
    glm::vec3 se = map_.centre(a.col1, a.row1) + glm::vec3(6, 0, -6);
    glm::vec3 mid = (nw + se) * 0.5f;
    Json z = object(a.name, {mid.x, 0, mid.z});
    // The zone waits for the taxi alone; the hundreds of movers inside it are never tested against it.
    Json box = taxiOnly(boxCollider({se.x - nw.x, 12.0f, nw.z - se.z}, {0, 4.0f, 0}, true));
    box["enabled"] = false;
    z["components"] = Json::array(
        {box, {{"type", "TrafficActive"}, {"spCivilians", zoneWalkers[i]}, {"spTraffic", zoneCars[i]}}});
    addChild(zoneRoot, z);
  }

  // The paths written above, such as /CityLife/Cars/Car1, hold only with these names and this
  // nesting.
  addChild(life, zoneRoot);
  addChild(life, lanes);
  addChild(life, cars);
  addChild(life, walks);
  addChild(life, people);
  addChild(life, stops);
  addChild(life, nav);
  return life;
}

}  // namespace citybuilder
