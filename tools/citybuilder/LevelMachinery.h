#pragma once
// LevelMachinery: the parts of the level scene that are not the city, kept as object templates under
// content/templates/ and placed by the builder:
//   LevelScreens.json      controllers, cameras, sounds and screens; its children become top-level
//                          objects of the scene (their paths lose "/LevelScreens") and get what differs
//                          per level filled in
//   LevelTaxiNAME.json     one per taxi, placed under /Taxis in garage order as templates
//   LevelPassenger.json    copied to every pick-up with its own name, place and clothes
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "DistrictMap.h"
#include "JsonLayout.h"

namespace citybuilder {

struct PerLevel {
  std::vector<std::string> taxiPaths, startPaths, titles, objectives, weather, times;
  std::vector<float> cameraDistances;
  std::vector<int> starSeconds;  // three a level, in level order
  std::vector<std::vector<std::string>> messages;
  glm::vec3 areaMin{0.0f}, areaMax{0.0f};  // the playable area the big map frames
};

class LevelMachinery {
 public:
  // Reads the templates; `taxis` are the taxi names in garage order. Throws InputError.
  LevelMachinery(const std::filesystem::path& contentDir, const std::vector<std::string>& taxis);

  // The most seats of any taxi (its seat paths).
  int seats() const { return seats_; }
  const std::vector<std::string>& taxiNames() const { return taxis_; }

  Json taxis() const;                                  // the "Taxis" object
  std::vector<Json> screens(const PerLevel& l) const;  // the top-level objects of LevelScreens
  Json passenger(const std::string& name, glm::vec3 at, float yaw, uint32_t look) const;

 private:
  Json screens_, passenger_;
  std::vector<std::string> taxis_;
  int seats_ = 0;
};

}  // namespace citybuilder
