#pragma once
// LifeGenerator: the city life of the level scene. Path cars of both kinds circle the blocks of the
// city zones in the lane next to each block; pedestrians walk round the sidewalks of those blocks, cross
// at the zebra crossings and wait at the bus stops; free-driving cars follow their circuits of "navdest"
// volumes over the road surface. Activity zones list the movers that start once the taxi is inside.
//
// Keeping out of each other's way: block loops never share a lane or cross (see RoadNetwork); only a
// car's body carries "car" (its watch volume is an untagged child, so it stops no one); the free-driving
// cars keep to the parts of the map without path cars; no car starts near a level's start marker.
// A block's cars and walkers belong to one activity zone, so a car never waits for a walker frozen by
// another zone; the people at the zebra crossings belong to none and always walk, since a frozen one
// would stand in front of the cars of both blocks beside the road for as long as the taxi is elsewhere.
#include <vector>

#include "DistrictMap.h"
#include "JsonLayout.h"
#include "RoadNetwork.h"

namespace citybuilder {

class LifeGenerator {
 public:
  LifeGenerator(const DistrictMap& map, const RoadNetwork& roads);

  // No car or walker starts within `radius` of `p` (the taxi's start markers).
  void keepClear(glm::vec3 p, float radius) { clear_.push_back({p, radius}); }

  Json build() const;  // the "CityLife" object

  struct Counts {
    int pathCars = 0, walkers = 0, standing = 0, freeCars = 0;
  };
  Counts counts() const { return counts_; }

 private:
  struct Clearing {
    glm::vec3 at;
    float radius;
  };
  bool clearAt(glm::vec3 p) const;
  bool inCityZone(int block) const;
  int zoneOf(glm::vec3 p) const;
  glm::vec3 blockCentre(int block) const;

  const DistrictMap& map_;
  const RoadNetwork& roads_;
  std::vector<Clearing> clear_;
  mutable Counts counts_;
};

}  // namespace citybuilder
