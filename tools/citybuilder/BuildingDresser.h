#pragma once
// BuildingDresser: what a building looks like round its box. The walls carry the window grid of the
// district's style (the material draws it from the first floor up); the ground floor gets shop fronts,
// entrances or warehouse doors on the sides that face a road, over an apron that closes the gap to the
// sidewalk; the roof gets its parapet and what stands on it (stair huts, plant, water tanks, aerials, a
// tower's crown). Everything added is drawn only: the building's collider is its caller's and stays the
// plain box.
#include <cstdint>

#include "DistrictMap.h"
#include "JsonLayout.h"

namespace citybuilder {

struct BuildingShape {
  float width = 0, depth = 0, height = 0;  // along x, along z, up; the origin is the ground's centre
  int storeys = 1;                         // the map's height class
  Style style = Style::Stucco;
  Rgb facade, roof;
  bool road[4] = {};  // by Heading: that side faces a road (and its sidewalk)
  uint32_t look = 0;  // the building's own draw
};

class BuildingDresser {
 public:
  // Ground-floor fronts are drawn within this many metres of the camera, roof detail within the next.
  static constexpr float kFrontDetail = 110.0f;
  static constexpr float kRoofDetail = 160.0f;

  // The drawn parts of one building, as children for its object.
  static Json parts(const BuildingShape& b);

 private:
  static void walls(Json& out, const BuildingShape& b);
  static void fronts(Json& out, const BuildingShape& b);
  static void roof(Json& out, const BuildingShape& b);
};

}  // namespace citybuilder
