#pragma once
// LevelGenerator: the ten level objects with their positions in serving order (pick-up, drop-off, ...),
// the start markers, and what the rest of the scene needs per level (camera distances, messages,
// objectives).
//
// A position sits on its bay's centre, turned to the heading the taxi must stand in, and holds:
//   Point      tagged "PickPoint" or "DropPoint": the spot's trigger volume, which all three colliders of
//              a taxi reach once the taxi is inside the painted bay, and the bus stop; at a pick-up, the
//              waiting passengers
//   direction  forward along the bay
//   p          the tall marker seen from afar
//   Bay        the painted bay; Shelter at pick-ups; Arrows (road markers towards the bay, on the lane
//              behind it); Parked (the cars in front and behind, on the tighter spots)
#include <string>
#include <vector>

#include "JsonLayout.h"
#include "LevelMachinery.h"
#include "LevelPlan.h"
#include "RoadNetwork.h"

namespace citybuilder {

class LevelGenerator {
 public:
  static constexpr float kSpotWidth = 2.2f;  // across the bay
  static constexpr float kSpotHeight = 3.0f;
  // How far the spot's volume starts inside the painted bay: the longest rear collider of a taxi.
  static constexpr float kRearReach = 1.7f;

  LevelGenerator(const DistrictMap& map, RoadNetwork& roads, const LevelPlan& plan,
                 const LevelMachinery& machinery);

  Json levels() const;        // "Levels", with the level controller
  Json startMarkers() const;  // "StartPoints"

  std::vector<std::string> levelPaths() const;
  std::vector<std::string> startPaths() const;
  std::vector<float> cameraDistances() const;
  // Message list k holds the customer messages of level k, one per job.
  std::vector<std::vector<std::string>> messages() const;
  std::vector<std::string> objectives() const;
  std::vector<std::string> names() const;

  glm::vec3 startPosition(size_t level) const;
  float startYaw(size_t level) const;
  glm::vec3 spotPosition(const SpotPlan& s) const;

 private:
  Json position(const SpotPlan& s, const std::string& name, int level, int job) const;

  const DistrictMap& map_;
  RoadNetwork& roads_;
  const LevelPlan& plan_;
  const LevelMachinery& machinery_;
};

}  // namespace citybuilder
