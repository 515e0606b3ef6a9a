#include "StreetDresser.h"

#include <string>

#include "CityGenerator.h"
#include "Heading.h"
#include "RoadNetwork.h"
#include "SceneParts.h"

namespace citybuilder {
namespace {

constexpr float kHalf = DistrictMap::kTile * 0.5f;
const Rgb kWhite{1, 1, 1};

Json placed(const std::string& name, const char* model, const char* node, glm::vec3 at, float yaw,
            float detail) {
  return modelShape(name, model, node, at, yaw, kWhite, kWhite, detail);
}

}  // namespace

bool StreetDresser::inCity(int c, int r) const {
  for (const Area& a : map_.cityZones())
    if (a.contains(c, r)) return true;
  return false;
}

Json StreetDresser::furniture() const {
  Json out = object("Furniture");
  const float kerbTop = CityGenerator::kKerbHeight;
  size_t lights = 0, benches = 0, bollards = 0;
  for (int r = 0; r < map_.height(); ++r)
    for (int c = 0; c < map_.width(); ++c) {
      const glm::vec3 centre = map_.centre(c, r);
      const Square& sq = map_.at(c, r);
      if (sq.kind == Ground::Road && inCity(c, r)) {
        auto nb = map_.roadNeighbours(c, r);
        if (nb[0] && nb[1] && nb[2] && nb[3]) {
          // A light for each way in, at the corner on its right, a little before the crossing (the street
          // lamps stand at the corner itself), its head turned to the traffic coming.
          for (Heading in : kHeadings) {
            const Heading right = rightOf(in);
            const int ac = c - columnStep(in) + columnStep(right), ar = r - rowStep(in) + rowStep(right);
            if (!map_.hasSidewalk(ac, ar)) continue;
            glm::vec3 p =
                centre - toVector(in) * (kHalf + 1.5f) + toVector(right) * (RoadNetwork::kKerb + 0.45f);
            p.y = kerbTop;
            addChild(out, placed("Light" + std::to_string(++lights), "TrafficLight", "Go", p,
                                 yawOf(opposite(in)), 140.0f));
          }
        }
      }
      if (sq.kind == Ground::Road && sq.crossing) {
        // Bollards either side of the crossing, at the kerb.
        const bool eastWest = map_.roadNeighbours(c, r)[static_cast<size_t>(Heading::East)];
        const Heading along = eastWest ? Heading::East : Heading::North;
        for (Heading side : {rightOf(along), leftOf(along)}) {
          if (!map_.hasSidewalk(c + columnStep(side), r + rowStep(side))) continue;
          for (float at : {-2.2f, 2.2f}) {
            glm::vec3 p = centre + toVector(side) * (RoadNetwork::kKerb + 0.35f) + toVector(along) * at;
            p.y = kerbTop;
            addChild(out,
                     placed("Bollard" + std::to_string(++bollards), "Bollard", "Bollard", p, 0.0f, 90.0f));
          }
        }
      }
      if (sq.kind == Ground::Park) {
        // A bench on the sidewalk along every other park side, its back to the grass.
        for (Heading side : kHeadings) {
          if (!map_.drivable(c + columnStep(side), r + rowStep(side))) continue;
          if (mix(map_.seed(), c, r, static_cast<int>(side) + 40) % 2) continue;
          glm::vec3 p = centre + toVector(side) * (kHalf - CityGenerator::kSidewalk + 0.45f);
          p.y = kerbTop;
          addChild(out, placed("Bench" + std::to_string(++benches), "Bench", "Bench", p, yawOf(side), 90.0f));
        }
      }
    }
  return out;
}

Json StreetDresser::harbour() const {
  Json out = object("Harbour");
  size_t cranes = 0, boats = 0;
  for (const District& d : map_.districts()) {
    if (d.style != Style::Docks) continue;
    for (int r = d.area.row0; r <= d.area.row1; ++r)
      for (int c = d.area.col0; c <= d.area.col1; ++c) {
        if (map_.at(c, r).kind != Ground::Water) continue;
        const glm::vec3 centre = map_.centre(c, r);
        const uint32_t h = mix(map_.seed(), c, r, 61);
        // A crane at every fourth stretch of quay, its legs in the shallows, its jib out over the water.
        bool quay = false;
        for (Heading land : kHeadings) {
          const int lc = c + columnStep(land), lr = r + rowStep(land);
          if (!map_.inside(lc, lr) || map_.isWater(lc, lr)) continue;
          quay = true;
          if ((c + r) % 4 != 0) continue;
          // The jib reaches 17 m out: only where open water runs that far (not across a river).
          bool open = true;
          for (int k = 1; k <= 3 && open; ++k)
            open = map_.isWater(c - columnStep(land) * k, r - rowStep(land) * k);
          if (!open) continue;
          glm::vec3 p = centre + toVector(land) * (kHalf - 5.5f);
          p.y = -0.6f;
          Json crane = modelShape("Crane" + std::to_string(++cranes), "Crane", "Crane", p,
                                  yawOf(opposite(land)), Rgb{0.85f, 0.55f, 0.12f}, kWhite, 0.0f);
          addChild(out, crane);
          break;
        }
        // Boats moored off the quays or lying out in the basin, now and then.
        if (h % 5 == 0 || (quay && h % 5 == 1)) {
          const bool tug = (h >> 4) % 3 == 0;
          glm::vec3 p =
              centre + glm::vec3((unit(mix(h, 1)) - 0.5f) * 3.0f, -0.6f, (unit(mix(h, 2)) - 0.5f) * 3.0f);
          addChild(out, placed("Boat" + std::to_string(++boats), tug ? "BoatTug" : "BoatLaunch", "Boat", p,
                               360.0f * unit(mix(h, 3)), 200.0f));
        }
      }
  }
  return out;
}

}  // namespace citybuilder
