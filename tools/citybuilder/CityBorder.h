#pragma once
// CityBorder: where the district ends, so that the playable area is exactly the map.
//
// Along every stretch of the map's edge that is land, a stone wall with a railing stands on the outer
// edge of the edge squares; its collider is taller than any car, so the taxi cannot leave the map over
// land. Behind the wall the ground rises into hills that hide the far country. Where the edge is water
// (the river, the harbour) the water runs on through the land round the map into the sea, which rings
// everything out to the horizon: a taxi that leaves that way is in the water.
#include "DistrictMap.h"
#include "JsonLayout.h"

namespace citybuilder {

class CityBorder {
 public:
  static constexpr float kWallHeight = 1.1f;     // the stone wall's top above the ground
  static constexpr float kWallThickness = 0.6f;  // just outside the map's edge
  static constexpr float kStopHeight = 4.0f;     // the wall's collider: no car gets over it
  static constexpr float kSeaReach = 1500.0f;    // how far the sea runs out from the land round the map

  // `margin`: squares of land drawn round the map (the sea starts beyond them).
  CityBorder(const DistrictMap& map, int margin);

  // The "Border" object.
  Json build() const;

 private:
  bool land(int c, int r) const;

  const DistrictMap& map_;
  int margin_;
};

}  // namespace citybuilder
