/*
 * Runs the whole conversion from the two city texts to the scene text. The texts are read into a
 * map and a level plan, generators are built on those, and their objects are gathered into one
 * document that JsonLayout writes out. The order matters: the plan needs the map, the seats need
 * the machinery, and the clearings have to be registered before the city and its life are built. A
 * PerLevel record collects what the screens need from each level, and the optional summary is
 * filled at the end.
 */
#include "CityBuilder.h"

#include <algorithm>

#include "CityGenerator.h"
#include "DistrictMap.h"
#include "LevelGenerator.h"
#include "LevelMachinery.h"
#include "LevelPlan.h"
#include "LifeGenerator.h"
#include "RoadNetwork.h"
#include "SoundscapeGenerator.h"

namespace citybuilder {
namespace {

const char* kHeader =
    "// Made by tools/citybuilder (make content) from content/city/district.txt and "
    "content/city/levels.txt,\n"
    "// with the level's screens and taxis from content/templates/Level*.json; change those, not this file.\n"
    "// settings.roads is the road network for the autopilot: see tools/citybuilder/main.cpp.\n";

}  // namespace

std::string CityBuilder::build(const std::filesystem::path& contentDir, BuildSummary* summary) {
  TextInput district(contentDir / "city" / "district.txt", "content/city/district.txt");
  TextInput levels(contentDir / "city" / "levels.txt", "content/city/levels.txt");
  return build(district, levels, contentDir, summary);
}

std::string CityBuilder::build(const TextInput& districtText, const TextInput& levelsText,
                               const std::filesystem::path& contentDir, BuildSummary* summary) {
  DistrictMap map = DistrictMap::read(districtText);
  LevelPlan plan = LevelPlan::read(levelsText, map);
  // The machinery needs the plan's taxis, and the plan needs the machinery's seats, so the levels
  // text is used twice: first for the plan, then for the seats once the machinery exists.
  LevelMachinery machinery(contentDir, plan.taxis);
  plan.applySeats(levelsText, machinery.seats());
  RoadNetwork roads(map);
  LevelGenerator levels(map, roads, plan, machinery);
  CityGenerator city(map, roads);
  LifeGenerator life(map, roads);
  // Clearings have to be in place before the build calls below. The city checks its own while
  // placing lamps, so one added later would change nothing.
  for (size_t i = 0; i < plan.levels.size(); ++i) life.keepClear(levels.startPosition(i), 18.0f);
  for (const LevelEntry& l : plan.levels)
    for (const JobPlan& j : l.jobs)
      for (const SpotPlan* s : {&j.pick, &j.drop}) city.keepClear(levels.spotPosition(*s), 5.0f);

  Json doc;
  doc["settings"] = Json{{"sky", "Sky"}, {"roads", roads.toJson()}};
  Json objects = Json::array();
  objects.push_back(city.build());
  objects.push_back(life.build());
  objects.push_back(SoundscapeGenerator(map).build());
  objects.push_back(levels.levels());
  objects.push_back(levels.startMarkers());
  objects.push_back(machinery.taxis());
  // The lists here run in level order, apart from the taxi paths, which follow the machinery's
  // names. Star times of all levels are joined into one flat list, so a reader has to know how
  // many belong to a level.
  PerLevel per;
  for (const std::string& t : machinery.taxiNames()) per.taxiPaths.push_back("/Taxis/" + t);
  per.startPaths = levels.startPaths();
  per.cameraDistances = levels.cameraDistances();
  for (const LevelEntry& l : plan.levels)
    per.starSeconds.insert(per.starSeconds.end(), l.stars.begin(), l.stars.end());
  per.messages = levels.messages();
  per.objectives = levels.objectives();
  for (const LevelEntry& l : plan.levels) {
    per.weather.push_back(l.weather);
    per.times.push_back(l.time);
  }
  for (size_t i = 0; i < plan.levels.size(); ++i)
    per.titles.push_back("Level " + std::to_string(i + 1) + ": " + plan.levels[i].name);
  // The playable area is the district map itself: the border stands round it.
  const float halfWidth = static_cast<float>(map.width()) * DistrictMap::kTile * 0.5f;
  const float halfHeight = static_cast<float>(map.height()) * DistrictMap::kTile * 0.5f;
  // The map is centred on the origin, so the area reaches half its width and half its height to
  // either side.
  per.areaMin = {-halfWidth, 0.0f, -halfHeight};
  per.areaMax = {halfWidth, 0.0f, halfHeight};
  // The screens take the finished record, so every field of it must be filled before this call.
  for (Json& o : machinery.screens(per)) objects.push_back(o);
  doc["objects"] = objects;
  if (summary) {
    summary->levels = static_cast<int>(plan.levels.size());
    // Starts from 0 because the loop adds to it, and the caller may pass in a summary that was
    // used before.
    summary->jobs = 0;
    for (const LevelEntry& l : plan.levels) summary->jobs += static_cast<int>(l.jobs.size());
    summary->roadNodes = static_cast<int>(roads.nodeCount());
    summary->roadEdges = static_cast<int>(roads.edgeCount());
    auto c = life.counts();
    summary->pathCars = c.pathCars;
    summary->walkers = c.walkers;
    summary->standing = c.standing;
    summary->freeCars = c.freeCars;
  }
  // The road network is written last in settings; the graph is the bulk of it.
  return JsonLayout::scene(doc, kHeader);
}

}  // namespace citybuilder
