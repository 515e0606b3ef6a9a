#pragma once
// SoundscapeGenerator: the level scene's "CitySounds" object: the city's sounds (passing cars, horns,
// crowds, rain) and the parts of town with a sound of their own, as AmbienceArea children: birds over
// the parks and woods, water and gulls over the water, the hum over the glass towers downtown. Each
// kind of ground is cut into as few rectangles as the map allows, each wholly of that ground.
#include <functional>
#include <vector>

#include "DistrictMap.h"
#include "JsonLayout.h"

namespace citybuilder {

class SoundscapeGenerator {
 public:
  explicit SoundscapeGenerator(const DistrictMap& map) : map_(map) {}

  Json build() const;

  // Rectangles that together cover exactly the squares for which `in` holds, none overlapping: from
  // the top left, each as wide as it goes and then as deep as its whole width allows.
  std::vector<Area> rectangles(const std::function<bool(int, int)>& in) const;

 private:
  const DistrictMap& map_;
};

}  // namespace citybuilder
