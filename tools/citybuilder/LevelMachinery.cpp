/*
 * Loads JSON templates once and turns copies of them into the scene's taxis, screens and
 * passengers. Construction reads and checks the templates, so a missing or malformed one stops the
 * build with an InputError before output is made. The screens are filled by finding objects by
 * path and components by type in a fresh copy, then rewriting the paths for the scene's top level.
 * Passengers are merged from their template and a generated figure, while taxis are written as
 * references to their template files.
 */
#include "LevelMachinery.h"

#include <fstream>
#include <sstream>

#include "InputError.h"
#include "Prototypes.h"
#include "SceneParts.h"

namespace citybuilder {
namespace {

// The one object of a template file.
Json readTemplate(const std::filesystem::path& contentDir, const std::string& name) {
  std::string label = "content/templates/" + name + ".json";
  std::ifstream in(contentDir / "templates" / (name + ".json"), std::ios::binary);
  if (!in) throw InputError(label, 0, "cannot read the template");
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // As deep as the game reads: the builder copies and writes what it reads, and both recurse per level.
  constexpr int kMaxDepth = 256;
  // The outermost value arrives with depth 0, so 256 nested levels pass and the 257th throws.
  // InputError is not a Json exception, so it passes both handlers below unchanged.
  auto depthLimit = [&](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxDepth)
      throw InputError(label, 0, "nested deeper than 256 arrays and objects");
    return true;
  };
  Json doc;
  try {
    doc = Json::parse(text, depthLimit, true, true);
  } catch (const Json::parse_error& e) {
    int line = 1;
    for (size_t i = 0; i < e.byte && i < text.size(); ++i)
      if (text[i] == '\n') ++line;
    throw InputError(label, line, "not valid JSON");
  } catch (const Json::exception&) {
    throw InputError(label, 0, "not valid JSON: a number too large for a double");
  }
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array() ||
      doc["objects"].size() != 1)
    throw InputError(label, 1, "a template holds exactly one object in \"objects\"");
  return doc["objects"][0];
}

Json* childNamed(Json& o, const std::string& name) {
  if (!o.contains("children")) return nullptr;
  for (Json& c : o["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

Json& componentOf(Json& o, const std::string& type, const std::string& where) {
  if (o.contains("components"))
    for (Json& c : o["components"])
      if (c.value("type", "") == type) return c;
  throw InputError("content/templates/LevelScreens.json", 0, where + " has no " + type);
}

// The path is relative to root and has no leading slash: "Canvas/Phone" steps to Canvas, then to
// its child Phone. An empty path gives root itself.
Json& objectAt(Json& root, const std::string& path) {
  Json* cur = &root;
  size_t at = 0;
  while (at < path.size()) {
    size_t slash = path.find('/', at);
    std::string step = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    Json* next = childNamed(*cur, step);
    if (!next)
      throw InputError("content/templates/LevelScreens.json", 0, "no object at /LevelScreens/" + path);
    cur = next;
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return *cur;
}

// Paths inside the template start at its root; in the scene they start at the top.
void dropPrefix(Json& v, const std::string& prefix) {
  if (v.is_object()) {
    for (auto& [k, x] : v.items()) dropPrefix(x, prefix);
  } else if (v.is_array()) {
    for (Json& x : v) dropPrefix(x, prefix);
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // The prefix ends in a slash and the cut keeps it, so "/LevelScreens/Canvas/Phone" becomes
    // "/Canvas/Phone". Strings without the prefix stay as they are.
    if (s.rfind(prefix, 0) == 0) v = s.substr(prefix.size() - 1);
  }
}

// Each PathContainer counts as one seat, at whatever depth it hangs below the taxi.
int countSeats(const Json& o) {
  int n = 0;
  if (o.contains("components"))
    for (const Json& c : o["components"])
      if (c.value("type", "") == "PathContainer") ++n;
  if (o.contains("children"))
    for (const Json& c : o["children"]) n += countSeats(c);
  return n;
}

}  // namespace

LevelMachinery::LevelMachinery(const std::filesystem::path& contentDir, const std::vector<std::string>& taxis)
    : taxis_(taxis) {
  screens_ = readTemplate(contentDir, "LevelScreens");
  passenger_ = readTemplate(contentDir, "LevelPassenger");
  for (const std::string& t : taxis) {
    // Read here only to check it and count its seats; the scene refers to the file by name.
    Json taxi = readTemplate(contentDir, "LevelTaxi" + t);
    int seats = countSeats(taxi);
    if (seats == 0)
      throw InputError("content/templates/LevelTaxi" + t + ".json", 0, "the taxi has no seat paths");
    seats_ = std::max(seats_, seats);
  }
}

Json LevelMachinery::taxis() const {
  Json root = object("Taxis");
  for (const std::string& t : taxis_)
    addChild(root, Json{{"template", "LevelTaxi" + t}, {"name", t}, {"active", false}});
  return root;
}

std::vector<Json> LevelMachinery::screens(const PerLevel& l) const {
  // Working on a copy leaves the loaded template untouched for further calls.
  Json root = screens_;
  // References into root stay valid while fields are filled, since keys are added only inside
  // components and no array of children or components grows.
  Json& player = componentOf(objectAt(root, "Player"), "PlayerController", "/LevelScreens/Player");
  player["taxis"] = l.taxiPaths;
  player["playerPositions"] = l.startPaths;
  player["camFarLevel"] = l.cameraDistances;
  componentOf(objectAt(root, "GameUI"), "GameUIController", "/LevelScreens/GameUI")["starSeconds"] =
      l.starSeconds;
  Json& phone =
      componentOf(objectAt(root, "Canvas/Phone"), "PhoneCallController", "/LevelScreens/Canvas/Phone");
  // All ten fields are written: with three levels, level4 to level10 become empty arrays,
  // replacing what the template held.
  for (size_t i = 0; i < 10; ++i)
    phone["level" + std::to_string(i + 1)] = i < l.messages.size() ? Json(l.messages[i]) : Json::array();
  Json& objective = componentOf(objectAt(root, "Canvas/ObjectiveDialog"), "LevelObjective",
                                "/LevelScreens/Canvas/ObjectiveDialog");
  Json& atmosphere = componentOf(objectAt(root, "Atmosphere"), "LevelAtmosphere", "/LevelScreens/Atmosphere");
  atmosphere["weather"] = l.weather;
  atmosphere["time"] = l.times;
  objective["titles"] = l.titles;
  objective["texts"] = l.objectives;
  // The big map looks straight down on the playable area, framed to the window as it opens.
  Json& framing = componentOf(objectAt(root, "BigMapCamera"), "BigMapFraming", "/LevelScreens/BigMapCamera");
  framing["areaMin"] = vec(l.areaMin);
  framing["areaMax"] = vec(l.areaMax);
  // Must come after the lookups and before the children are taken out, because the root is left
  // behind and paths through it would lead nowhere.
  dropPrefix(root, "/" + root.value("name", std::string()) + "/");
  std::vector<Json> out;
  for (Json& c : root["children"]) out.push_back(c);
  return out;
}

Json LevelMachinery::passenger(const std::string& name, glm::vec3 at, float yaw, uint32_t look) const {
  Json p = passenger_;
  // Name, place and turn first, as every object of the scene is written.
  Json out = object(name, at, yaw);
  // The template's own name and pose are skipped so they can't overwrite the ones given.
  for (auto& [k, v] : p.items())
    if (k != "name" && k != "position" && k != "rotation") out[k] = v;
  // The template's parts dressed as a person of this look: the same nodes, colours and hair style as
  // the city's people.
  const Json dressed =
      Prototypes::figure(Prototypes::clothes(look), Prototypes::skin(look), Prototypes::hair(look), look);
  for (Json& child : out["children"]) {
    if (!child.contains("components")) continue;
    // Parts are matched by name among the direct children. A match has its whole MeshRenderer
    // replaced by the figure's first component and keeps its other components; an unmatched part
    // keeps the template's look.
    for (const Json& d : dressed)
      if (d["name"] == child.value("name", std::string())) {
        for (Json& r : child["components"])
          if (r.value("type", std::string()) == "MeshRenderer") r = d["components"][0];
      }
  }
  return out;
}

}  // namespace citybuilder
