#pragma once
// StreetDresser: what stands about the streets and the harbour, drawn only (nothing here has a collider,
// so nothing here changes how anything drives or walks): traffic lights at the crossroads of the city,
// benches along the parks, bollards beside the zebra crossings, quay cranes along the docks and boats
// moored in the harbour.
#include "DistrictMap.h"
#include "JsonLayout.h"

namespace citybuilder {

class StreetDresser {
 public:
  explicit StreetDresser(const DistrictMap& map) : map_(map) {}

  Json furniture() const;  // "Furniture"
  Json harbour() const;    // "Harbour"

 private:
  bool inCity(int c, int r) const;

  const DistrictMap& map_;
};

}  // namespace citybuilder
