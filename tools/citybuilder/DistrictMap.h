#pragma once
// DistrictMap: the city as drawn in content/city/district.txt, one map square per character, with the
// zones, bus stops and free-driving circuits listed under the map. Reading checks everything the builder
// relies on (roads one square wide without dead ends, bridges over water, marks on straight roads, areas
// inside the map) and reports the first fault as an InputError.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Heading.h"
#include "TextInput.h"

namespace citybuilder {

enum class Ground { Road, Bridge, Building, Park, Trees, Plaza, Grass, Water, Pit };

struct Square {
  Ground kind = Ground::Grass;
  int storeys = 0;          // buildings: the height class 1..9
  bool checkpoint = false;  // roads: a checkpoint for the reset button
  bool crossing = false;    // roads: a zebra crossing
};

// A rectangle of squares, both corners included.
struct Area {
  std::string name;
  int col0 = 0, row0 = 0, col1 = 0, row1 = 0;
  int line = 0;
  bool contains(int c, int r) const { return c >= col0 && c <= col1 && r >= row0 && r <= row1; }
};

struct BusStopMark {
  int col = 0, row = 0;
  Heading heading = Heading::North;
  int line = 0;
};

struct Circuit {
  int cars = 0;
  std::vector<std::array<int, 2>> squares;  // column, row
  int line = 0;
};

struct Rgb {
  float r = 1, g = 1, b = 1;
};

// How the buildings of a part of town are dressed: rendered stucco with shops, brick rows with awnings
// and water tanks, glass towers, the docks' warehouses.
enum class Style { Stucco, Brick, Glass, Docks };

// A part of town drawn in one style, with its own wall colours (none: the map's facades).
struct District {
  Area area;
  Style style = Style::Stucco;
  std::vector<Rgb> facades;
};

class DistrictMap {
 public:
  static DistrictMap read(const TextInput& in);

  int width() const { return width_; }
  int height() const { return height_; }
  // A map square is 12 m: a road square holds two lanes and a bay strip on each side.
  static constexpr float kTile = 12.0f;
  float tile() const { return kTile; }
  uint32_t seed() const { return seed_; }
  int lampSpacing() const { return lampSpacing_; }

  bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < width_ && r < height_; }
  const Square& at(int c, int r) const { return squares_[static_cast<size_t>(r * width_ + c)]; }
  // Road or bridge: the squares cars drive on.
  bool drivable(int c, int r) const;
  // Land with a raised sidewalk along the roads it borders.
  bool hasSidewalk(int c, int r) const;
  bool isWater(int c, int r) const;  // water, or a bridge's span above it
  // Which of the four neighbours (by Heading) are drivable.
  std::array<bool, 4> roadNeighbours(int c, int r) const;
  bool isStraight(int c, int r) const;            // exactly two opposite drivable neighbours
  bool runsAlong(int c, int r, Heading h) const;  // straight, in the line of h

  // World position of a square's centre (y = 0); the map is centred on the world's origin.
  glm::vec3 centre(int c, int r) const;
  glm::vec3 centre(float c, float r) const;

  const std::vector<Rgb>& facades() const { return facades_; }
  const std::vector<Rgb>& roofs() const { return roofs_; }
  const std::vector<District>& districts() const { return districts_; }
  // The district a square belongs to: the last one listed that holds it, else null (stucco).
  const District* districtAt(int c, int r) const;
  const std::vector<Area>& cityZones() const { return cityZones_; }
  const std::vector<Area>& offroadZones() const { return offroadZones_; }
  const std::vector<Area>& activityZones() const { return activityZones_; }
  const std::vector<BusStopMark>& busStops() const { return busStops_; }
  const std::vector<Circuit>& circuits() const { return circuits_; }

  // "column 12 row 5", for messages.
  static std::string where(int c, int r);

 private:
  void readMap(const TextInput& in, size_t& i);
  void checkRoads(const TextInput& in) const;
  int mapLine(int row) const { return firstMapLine_ + row; }

  int width_ = 0, height_ = 0;
  uint32_t seed_ = 1;
  int lampSpacing_ = 2;
  int firstMapLine_ = 0;
  std::vector<Square> squares_;
  std::vector<Rgb> facades_, roofs_;
  std::vector<District> districts_;
  std::vector<Area> cityZones_, offroadZones_, activityZones_;
  std::vector<BusStopMark> busStops_;
  std::vector<Circuit> circuits_;
};

}  // namespace citybuilder
