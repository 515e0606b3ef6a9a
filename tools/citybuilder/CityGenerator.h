#pragma once
// CityGenerator: the static city of the level scene drawn from the district map: ground and its surfaces,
// roads with their markings and walkable surface for the navigation mesh, raised sidewalks, buildings,
// parks and trees, the river with its quays and bridges, the building pit, street lamps that fall over,
// checkpoints, and the camera zones.
//
// Heights: the ground's top is y = 0; roads are drawn on it, sidewalks rise 0.15 m. Water lies 0.6 m
// down, its volume (fails the level) from 4 m down to 0.3 m down; the pit's floor is 5 m down.
#include <vector>

#include "DistrictMap.h"
#include "JsonLayout.h"
#include "RoadNetwork.h"

namespace citybuilder {

class CityGenerator {
 public:
  static constexpr float kSidewalk = 3.5f;  // width of a sidewalk
  static constexpr float kKerbHeight = 0.15f;
  static constexpr int kMargin = 5;  // squares of open land drawn round the map

  CityGenerator(const DistrictMap& map, const RoadNetwork& roads);

  // The "City" object with everything static.
  Json build() const;

  // Where a pole may stand: lamps keep clear of these points (bays, bus stops).
  void keepClear(glm::vec3 p, float radius) { clear_.push_back({p, radius}); }

 private:
  struct Clearing {
    glm::vec3 at;
    float radius;
  };
  enum class Surface { None, Asphalt, Grass, Paving, Water, Pit };
  Surface surfaceAt(int c, int r) const;  // with the margin round the map
  Ground kindAt(int c, int r) const;

  Json ground() const;
  Json surfaces() const;
  Json sidewalks() const;
  Json markings() const;
  Json buildings() const;
  Json greenery() const;
  Json water() const;
  Json bridges() const;
  Json pits() const;
  Json lamps() const;
  Json checkpoints() const;
  Json cameraZones() const;
  Json edgeOfTheWorld() const;

  const DistrictMap& map_;
  const RoadNetwork& roads_;
  std::vector<Clearing> clear_;
};

}  // namespace citybuilder
