#include "LevelGenerator.h"

#include "Prototypes.h"
#include "SceneParts.h"

namespace citybuilder {

// The map, roads, plan and machinery are kept as references and must outlive the generator. Only
// job spots are added as bays; a level's start is not.
LevelGenerator::LevelGenerator(const DistrictMap& map, RoadNetwork& roads, const LevelPlan& plan,
                               const LevelMachinery& machinery)
    : map_(map), roads_(roads), plan_(plan), machinery_(machinery) {
  for (const LevelEntry& l : plan_.levels)
    for (const JobPlan& j : l.jobs) {
      roads_.addBay(j.pick.col, j.pick.row, j.pick.heading);
      roads_.addBay(j.drop.col, j.drop.row, j.drop.heading);
    }
}

glm::vec3 LevelGenerator::spotPosition(const SpotPlan& s) const {
  return roads_.bayCentre(s.col, s.row, s.heading);
}

glm::vec3 LevelGenerator::startPosition(size_t level) const {
  // The taxi waits at the kerb, on the line of the bays.
  const LevelEntry& l = plan_.levels[level];
  glm::vec3 p = roads_.bayCentre(l.startCol, l.startRow, l.startHeading);
  p.y = 0.05f;
  return p;
}

float LevelGenerator::startYaw(size_t level) const {
  return yawOf(plan_.levels[level].startHeading);
}

Json LevelGenerator::position(const SpotPlan& s, const std::string& name, int level, int job) const {
  Json pos = object(name, spotPosition(s), yawOf(s.heading));
  pos["active"] = false;
  uint32_t h = mix(map_.seed(), level, job, s.pickUp ? 1 : 2);

  Json point = object("Point");
  point["tag"] = s.pickUp ? "PickPoint" : "DropPoint";
  // The volume starts kRearReach into the painted bay: a taxi driven in makes its third contact (its rear
  // collider reaching the volume) only once its tail is inside the bay, and is held there.
  float length = s.bay - kRearReach;
  point["components"] = Json::array(
      {boxCollider({kSpotWidth, kSpotHeight, length}, {0, kSpotHeight * 0.5f, kRearReach * 0.5f}, true),
       {{"type", "BuSStopController"}}});
  if (s.pickUp) {
    // On the sidewalk beside the bay, facing the road, spread along it.
    for (int i = 0; i < s.passengers; ++i) {
      float along = (static_cast<float>(i) - static_cast<float>(s.passengers - 1) * 0.5f) * 1.3f;
      // Far enough from the bay that a parked taxi's open seat volumes never reach someone not called.
      float out = 3.1f + 0.5f * static_cast<float>(i % 2);
      uint32_t look = mix(h, i, 5);
      addChild(point,
               machinery_.passenger("Passenger" + std::to_string(i + 1), {out, 0.15f, along}, -90.0f, look));
    }
  }
  addChild(pos, point);

  Json direction = object("direction");
  addChild(direction, shape("Arrow", "box", {0, 0.02f, -0.3f}, {0.3f, 0.02f, 1.8f}, "CityBayPaint"));
  Json head = shape("ArrowHead", "box", {0, 0.02f, 0.7f}, {0.7f, 0.02f, 0.7f}, "CityBayPaint", 45.0f);
  addChild(direction, head);
  addChild(pos, direction);

  Json marker = object("p");
  addChild(marker, shape("Beam", "cylinder", {0, 9.0f, 0}, {0.6f, 9.0f, 0.6f},
                         s.pickUp ? "CityPickMarker" : "CityDropMarker"));
  addChild(marker, shape("Ring", "cylinder", {0, 0.03f, 0}, {3.2f, 0.01f, 3.2f},
                         s.pickUp ? "CityPickMarker" : "CityDropMarker"));
  addChild(pos, marker);

  // The painted bay: its outline on the bay strip.
  Json bay = object("Bay");
  float len = s.bay, wid = 2.6f;
  addChild(bay, shape("Fill", "plane", {0, 0.014f, 0}, {wid, 1, len}, "CityBayFill"));
  for (float side : {-1.0f, 1.0f}) {
    addChild(bay, shape(side < 0 ? "LineA" : "LineB", "plane", {side * wid * 0.5f, 0.016f, 0},
                        {0.15f, 1, len}, "CityBayPaint"));
    addChild(bay, shape(side < 0 ? "EndA" : "EndB", "plane", {0, 0.016f, side * len * 0.5f}, {wid, 1, 0.15f},
                        "CityBayPaint"));
  }
  addChild(pos, bay);

  if (s.pickUp) addChild(pos, Prototypes::shelter("Shelter", {4.0f, 0.15f, -2.4f}, 0.0f));

  // Road markers on the lane behind the bay, as far back as the road runs straight.
  Json arrows = object("Arrows");
  int c = s.col, r = s.row;
  for (int k = 1; k <= 3; ++k) {
    c -= columnStep(s.heading);
    r -= rowStep(s.heading);
    if (!map_.runsAlong(c, r, s.heading)) break;
    float back = -DistrictMap::kTile * static_cast<float>(k);
    // Painted in the lane, pointing on towards the bay; the volume that wipes it is the one it always had.
    Json a = object("Marker" + std::to_string(k), {RoadNetwork::kLane - RoadNetwork::kBay, 0.015f, back});
    a["components"] = Json::array({{{"type", "MeshRenderer"}, {"model", "RoadArrow"}, {"node", "Arrow"}},
                                   boxCollider({2.6f, 2.4f, 2.6f}, {0, 1.2f, 0}, true)});
    a["components"].push_back({{"type", "trig"}});
    addChild(arrows, a);
  }
  if (arrows.contains("children")) addChild(pos, arrows);

  if (s.gap > 0.0f) {
    Json parked = object("Parked");
    float off = s.gap * 0.5f + 2.0f;
    addChild(parked, Prototypes::parkedCar("Front", {0, 0, off}, 0.0f, Prototypes::carPaint(mix(h, 7))));
    if (!s.frontOnly)
      addChild(parked, Prototypes::parkedCar("Behind", {0, 0, -off}, 0.0f, Prototypes::carPaint(mix(h, 8))));
    addChild(pos, parked);
  }
  return pos;
}

// Collects the levels and their paths first, because the controller needs the full path list, and
// then builds the object that is returned. Each job adds its pick-up before its drop-off, which
// gives the serving order.
Json LevelGenerator::levels() const {
  Json root = object("Levels");
  Json levelRefs = Json::array();
  for (size_t i = 0; i < plan_.levels.size(); ++i) {
    const LevelEntry& l = plan_.levels[i];
    std::string name = "Level" + std::to_string(i + 1);
    Json level = object(name);
    level["active"] = false;
    for (size_t j = 0; j < l.jobs.size(); ++j) {
      std::string job = "Job" + std::to_string(j + 1);
      addChild(level, position(l.jobs[j].pick, job + "Pick", static_cast<int>(i), static_cast<int>(j)));
      addChild(level, position(l.jobs[j].drop, job + "Drop", static_cast<int>(i), static_cast<int>(j)));
    }
    addChild(root, level);
    levelRefs.push_back("/Levels/" + name);
  }
  // The controller before the levels, as every object of the file lists its components first.
  Json ordered = object("Levels");
  // Json is an ordered type that writes fields in the order they were added, so setting components
  // before children is what puts the controller first.
  ordered["components"] = Json::array({{{"type", "LevelController"}, {"levels", levelRefs}}});
  ordered["children"] = root["children"];
  return ordered;
}

Json LevelGenerator::startMarkers() const {
  Json root = object("StartPoints");
  for (size_t i = 0; i < plan_.levels.size(); ++i)
    addChild(root, object("Start" + std::to_string(i + 1), startPosition(i), startYaw(i)));
  return root;
}

// These names must stay equal to those given in levels(), as the paths are plain text and nothing
// here checks that they lead to an object.
std::vector<std::string> LevelGenerator::levelPaths() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < plan_.levels.size(); ++i) out.push_back("/Levels/Level" + std::to_string(i + 1));
  return out;
}

std::vector<std::string> LevelGenerator::startPaths() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < plan_.levels.size(); ++i)
    out.push_back("/StartPoints/Start" + std::to_string(i + 1));
  return out;
}

std::vector<float> LevelGenerator::cameraDistances() const {
  std::vector<float> out;
  for (const LevelEntry& l : plan_.levels) out.push_back(l.camera);
  return out;
}

std::vector<std::vector<std::string>> LevelGenerator::messages() const {
  std::vector<std::vector<std::string>> out;
  for (const LevelEntry& l : plan_.levels) {
    std::vector<std::string> m;
    for (const JobPlan& j : l.jobs) m.push_back(j.message);
    out.push_back(m);
  }
  return out;
}

std::vector<std::string> LevelGenerator::objectives() const {
  std::vector<std::string> out;
  for (const LevelEntry& l : plan_.levels) out.push_back(l.objective);
  return out;
}

std::vector<std::string> LevelGenerator::names() const {
  std::vector<std::string> out;
  for (const LevelEntry& l : plan_.levels) out.push_back(l.name);
  return out;
}

}  // namespace citybuilder
