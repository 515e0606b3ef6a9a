#pragma once
// CityBuilder: turns the city description under content/city/ into the level scene's file. The same input
// gives the same file, byte for byte.
#include <filesystem>
#include <string>

#include "JsonLayout.h"
#include "TextInput.h"

namespace citybuilder {

struct BuildSummary {
  int levels = 0, jobs = 0, roadNodes = 0, roadEdges = 0, pathCars = 0, walkers = 0, standing = 0,
      freeCars = 0;
};

class CityBuilder {
 public:
  // Reads content/city/district.txt and content/city/levels.txt under `contentDir` (and the level
  // templates under content/templates/) and returns the scene file's text. Throws InputError.
  static std::string build(const std::filesystem::path& contentDir, BuildSummary* summary = nullptr);
  // The same from texts in memory; `contentDir` is still where the templates come from.
  static std::string build(const TextInput& district, const TextInput& levels,
                           const std::filesystem::path& contentDir, BuildSummary* summary = nullptr);
};

}  // namespace citybuilder
