// make-city-life: writes the city life of the level scene as three object templates, which the level
// scene places:
//   content/templates/CityLife.json        activity zones, lane paths, path cars and pedestrians
//   content/templates/CityNavTraffic.json  the free-driving cars with their road surface and destinations
//   content/templates/CityHazards.json     the pond, the drop at the end of a street, poles and markers
// The files are committed; run this again (make-city-life CONTENT_DIR) only to change the city life.
//
// The town: avenues at x = -120, 0, 120 and streets at z = -120, 0, 120, 8 m wide, running from -184 to
// 184; sidewalks 4 to 8 m from a road's centre line; traffic keeps right, lanes 2 m from the centre line.
//
// How the traffic keeps out of its own way:
// - Path cars circle the four inner blocks, each in the lane next to its block (block on the right), so
//   no two loops share a lane; they round the corners on quarter circles, which keeps a car's watch
//   volume out of the lanes of the loops turning at the same crossing. This matters most where a loop of
//   one zone meets a loop of the other: a car frozen with its zone must never stand in the way of a car
//   whose zone runs.
// - Only a car's body carries "car". Its watch volume sits on a child object without a tag: the car's
//   handlers hear the volume and the body alike, and a tagged volume would stop the cars it reaches too.
// - The free-driving cars drive one way round a ring made of the outer halves of the outer roads, which
//   no loop uses.
// - Every collider under a kinematic body keeps clear of the ground: a trigger touching it would enter
//   and leave it over and over, and a resting solid costs a contact every step.
// - Pedestrians cross only the west part of the middle street, between two loops of cars that stop for
//   pedestrians; elsewhere they keep to the sidewalks.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

json v3(float x, float y, float z) {
  return json::array({x, y, z});
}
json v3(glm::vec3 p) {
  return v3(p.x, p.y, p.z);
}

// --- writing: one object per few lines, one component per line (long ones one field per line) ---------

constexpr size_t kWidth = 110;

// Compact JSON with a space after each comma and colon, numbers to four significant digits.
std::string flat(const json& j) {
  if (j.is_number_float()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", j.get<double>());
    return buf;
  }
  if (j.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + flat(j[i]);
    return s + "]";
  }
  if (j.is_object()) {
    std::string s = "{";
    bool first = true;
    for (auto& [k, v] : j.items()) {
      s += (first ? "" : ", ") + json(k).dump() + ": " + flat(v);
      first = false;
    }
    return s + "}";
  }
  return j.dump();
}

// A component on one line, or one field per line (and one element per line of a long list).
std::string component(const json& c, const std::string& pad) {
  std::string one = flat(c);
  if (one.size() + pad.size() <= kWidth) return one;
  std::string s = "{";
  bool first = true;
  for (auto& [k, v] : c.items()) {
    s += first ? "" : ",\n" + pad + " ";
    first = false;
    std::string value = flat(v);
    if (v.is_array() && value.size() + pad.size() + k.size() > kWidth) {
      value = "[";
      for (size_t i = 0; i < v.size(); ++i) value += (i ? ",\n" + pad + "   " : "") + flat(v[i]);
      value += "]";
    }
    s += json(k).dump() + ": " + value;
  }
  return s + "}";
}

void writeObject(std::ostream& out, const json& o, int indent);

void writeChildren(std::ostream& out, const json& kids, int indent) {
  out << "[\n";
  for (size_t i = 0; i < kids.size(); ++i) {
    writeObject(out, kids[i], indent + 2);
    out << (i + 1 < kids.size() ? ",\n" : "]");
  }
}

void writeObject(std::ostream& out, const json& o, int indent) {
  std::string pad(indent, ' ');
  out << pad << "{";
  bool first = true;
  for (auto& [k, v] : o.items()) {
    if (k == "components" || k == "children") continue;
    out << (first ? "" : ", ") << json(k).dump() << ": " << flat(v);
    first = false;
  }
  if (o.contains("components")) {
    out << ",\n" << pad << " \"components\": [";
    const json& cs = o["components"];
    for (size_t i = 0; i < cs.size(); ++i)
      out << (i ? "," : "") << "\n" << pad << "   " << component(cs[i], pad + "   ");
    out << "]";
  }
  if (o.contains("children")) {
    out << ",\n" << pad << " \"children\": ";
    writeChildren(out, o["children"], indent);
  }
  out << "}";
}

bool writeTemplate(const std::filesystem::path& file, const std::string& header, const json& root) {
  std::ofstream out(file);
  if (!out) {
    std::cerr << file.string() << ": cannot write\n";
    return false;
  }
  out << header << "{\"objects\": [\n";
  writeObject(out, root, 1);
  out << "]}\n";
  return static_cast<bool>(out);
}

// --- parts ---------------------------------------------------------------------------------------------

json object(const std::string& name, glm::vec3 at) {
  json o;
  o["name"] = name;
  if (at != glm::vec3(0.0f)) o["position"] = v3(at);
  return o;
}

json shape(const std::string& name, const char* mesh, glm::vec3 at, glm::vec3 scale, json color,
           glm::vec3 rotation = glm::vec3(0.0f)) {
  json o = object(name, at);
  if (rotation != glm::vec3(0.0f)) o["rotation"] = v3(rotation);
  o["scale"] = v3(scale);
  o["components"] = json::array({{{"type", "MeshRenderer"}, {"mesh", mesh}, {"color", std::move(color)}}});
  return o;
}

json path(const std::string& name, const std::vector<glm::vec3>& points) {
  json o = object(name, {});
  o["components"] = json::array({{{"type", "PathContainer"}}});
  json kids = json::array();
  for (size_t i = 0; i < points.size(); ++i) kids.push_back(object("P" + std::to_string(i), points[i]));
  o["children"] = kids;
  return o;
}

// A car's body (tagged "car") and watch volume (untagged, ahead of the car), and how it looks.
json carParts(json paint, bool turningWheels) {
  json kids = json::array();
  json body = object("Body", {});
  body["tag"] = "car";
  body["components"] =
      json::array({{{"type", "BoxCollider"}, {"size", v3(1.8f, 1.3f, 4.0f)}, {"center", v3(0, 0.75f, 0)}}});
  kids.push_back(body);
  json watch = object("Watch", {0, 0, 3.4f});
  watch["components"] = json::array({{{"type", "BoxCollider"},
                                      {"isTrigger", true},
                                      {"size", v3(1.8f, 1.4f, 2.4f)},
                                      {"center", v3(0, 0.9f, 0)}}});
  kids.push_back(watch);
  kids.push_back(shape("Paint", "box", {0, 0.68f, 0}, {1.8f, 0.66f, 4.0f}, paint));
  json cabin = paint;
  for (int i = 0; i < 3; ++i) cabin[i] = cabin[i].get<float>() * 0.8f;
  kids.push_back(shape("Cabin", "box", {0, 1.25f, -0.35f}, {1.6f, 0.5f, 2.1f}, cabin));
  kids.push_back(shape("Windscreen", "box", {0, 1.25f, 0.72f}, {1.5f, 0.42f, 0.05f},
                       json::array({0.2, 0.28, 0.35, 1}), {-30, 0, 0}));
  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  const glm::vec3 at[] = {
      {-0.8f, 0.33f, 1.3f}, {0.8f, 0.33f, 1.3f}, {-0.8f, 0.33f, -1.3f}, {0.8f, 0.33f, -1.3f}};
  for (int i = 0; i < 4; ++i) {
    json wheel = shape(names[i], "cylinder", at[i], {0.66f, 0.12f, 0.66f}, json::array({0.08, 0.08, 0.08, 1}),
                       {0, 0, 90});
    // 5 to 6 m/s on 0.33 m wheels; about the cylinder's own axis.
    if (turningWheels)
      wheel["components"].push_back({{"type", "WheelRotator"}, {"rate", 900}, {"axis", v3(0, 1, 0)}});
    kids.push_back(wheel);
  }
  return kids;
}

json paint(int i) {
  static const float colours[][3] = {{0.75f, 0.12f, 0.1f}, {0.15f, 0.3f, 0.7f},   {0.9f, 0.9f, 0.88f},
                                     {0.2f, 0.5f, 0.25f},  {0.35f, 0.35f, 0.38f}, {0.55f, 0.2f, 0.55f},
                                     {0.85f, 0.45f, 0.1f}};
  const float* c = colours[i % 7];
  return json::array({c[0], c[1], c[2], 1});
}

// --- the path cars and their loops ---------------------------------------------------------------------

struct Loop {
  const char* name;
  float x0, x1, z0, z1;  // the block between its roads' centre lines
  bool stopsDead;        // traffic_cont (stops for cars, pedestrians and the taxi) or TrafficController
  const char* zone;
};

const Loop kLoops[] = {
    {"SW", -120, 0, -120, 0, true, "West"},
    {"NW", -120, 0, 0, 120, true, "West"},
    {"SE", 0, 120, -120, 0, false, "East"},
    {"NE", 0, 120, 0, 120, false, "East"},
};
constexpr int kCarsPerLoop = 3;
constexpr float kLane = 2.0f;   // lane centre from the road's centre line
constexpr float kTurn = 10.0f;  // radius of the turn at each corner
constexpr int kTurnSteps = 6;   // straight pieces per turn

// The loop in the lane next to the block, block on the right: north on the west side, east on the north
// side, south on the east side, west on the south side. Each side's middle, then the turn round the next
// corner as a quarter circle: a watch volume turning with the car sweeps only its own lane, where a cut
// corner would aim it across the road being turned into, at the other loop's oncoming cars.
std::vector<glm::vec3> loopPoints(const Loop& l) {
  float xa = l.x0 + kLane, xb = l.x1 - kLane, za = l.z0 + kLane, zb = l.z1 - kLane;
  const glm::vec2 corners[4] = {{xa, zb}, {xb, zb}, {xb, za}, {xa, za}};  // NW, NE, SE, SW
  std::vector<glm::vec3> points;
  glm::vec2 from = corners[3];
  for (int k = 0; k < 4; ++k) {
    glm::vec2 c = corners[k], next = corners[(k + 1) % 4];
    glm::vec2 in = glm::normalize(c - from), out = glm::normalize(next - c);
    glm::vec2 mid = (from + c) * 0.5f;
    points.push_back({mid.x, 0, mid.y});
    glm::vec2 centre = c - in * kTurn + out * kTurn;
    glm::vec2 a = c - in * kTurn - centre, b = c + out * kTurn - centre;
    float a0 = std::atan2(a.y, a.x), a1 = std::atan2(b.y, b.x);
    float sweep = std::remainder(a1 - a0, 2.0f * static_cast<float>(M_PI));
    for (int i = 0; i <= kTurnSteps; ++i) {
      float t = a0 + sweep * static_cast<float>(i) / kTurnSteps;
      points.push_back({centre.x + kTurn * std::cos(t), 0, centre.y + kTurn * std::sin(t)});
    }
    from = c;
  }
  return points;
}

json pathCar(const std::string& name, const std::string& lane, bool stopsDead, int colour) {
  json car = object(name, {});
  car["tag"] = "car";
  json comps = json::array(
      {{{"type", "RigidBody"}, {"mass", 1200}, {"isKinematic", true}},
       {{"type", "PathMover"}, {"path", lane}, {"speed", 5}, {"loopType", "loop"}, {"moveOnStart", true}}});
  if (stopsDead)
    comps.push_back({{"type", "traffic_cont"},
                     {"rs", "./WheelFL"},
                     {"rs1", "./WheelFR"},
                     {"rs2", "./WheelRL"},
                     {"rs3", "./WheelRR"}});
  else
    comps.push_back({{"type", "TrafficController"}});
  car["components"] = comps;
  car["children"] = carParts(paint(colour), true);
  return car;
}

// --- pedestrians ---------------------------------------------------------------------------------------

struct Walker {
  const char* name;
  glm::vec3 from, to;  // a walk there and back; from == to: standing
  float speed;
  const char* zone;
};

// Walkers keep to the outer half of a sidewalk, 7.6 m from the road's centre line, clear of the passengers
// waiting at the bus stops.
const Walker kWalkers[] = {
    // West: along the sidewalks, and two crossing the middle street between the west loops.
    {"W1", {-112.4f, 0, -100}, {-112.4f, 0, -24}, 1.2f, "West"},
    {"W2", {-100, 0, -112.4f}, {-24, 0, -112.4f}, 1.1f, "West"},
    {"W3", {-100, 0, 112.4f}, {-24, 0, 112.4f}, 1.3f, "West"},
    {"W4", {-7.6f, 0, 24}, {-7.6f, 0, 100}, 1.2f, "West"},
    {"C1", {-60, 0, -7}, {-60, 0, 7}, 1.3f, "West"},
    {"C2", {-96, 0, 7}, {-96, 0, -7}, 1.1f, "West"},
    {"S1", {-7.6f, 0, -50}, {-7.6f, 0, -50}, 0, "West"},
    {"S2", {-112.4f, 0, 50}, {-112.4f, 0, 50}, 0, "West"},
    // East: sidewalks only (these loops' cars do not stop for pedestrians).
    {"E1", {7.6f, 0, -100}, {7.6f, 0, -24}, 1.2f, "East"},
    {"E2", {24, 0, 7.6f}, {100, 0, 7.6f}, 1.1f, "East"},
    {"E3", {112.4f, 0, 24}, {112.4f, 0, 100}, 1.3f, "East"},
    {"E4", {24, 0, -112.4f}, {100, 0, -112.4f}, 1.2f, "East"},
    {"S3", {112.4f, 0, -50}, {112.4f, 0, -50}, 0, "East"},
    {"S4", {50, 0, 112.4f}, {50, 0, 112.4f}, 0, "East"},
};

json pedestrian(const Walker& p, int colour) {
  bool walks = p.from != p.to;
  json o = object(p.name, p.from);
  o["tag"] = "Padetrain";
  json mover = {{"type", "PathMover"}};
  if (walks) {
    mover["path"] = std::string("/CityLife/Walks/") + p.name;
    mover["speed"] = p.speed;
    mover["loopType"] = "pingPong";
    mover["moveOnStart"] = true;
  }
  json civ = {{"type", "CivlianController"}, {"deathSound", "DeathSound"}};
  if (walks) civ["padestrain"] = true;
  o["components"] = json::array(
      {{{"type", "RigidBody"}, {"mass", 70}, {"isKinematic", true}},
       {{"type", "CapsuleCollider"}, {"radius", 0.3f}, {"height", 1.7f}, {"center", v3(0, 0.95f, 0)}},
       {{"type", "BoxCollider"},
        {"isTrigger", true},
        {"size", v3(1.2f, 1.8f, 1.2f)},
        {"center", v3(0, 1.1f, 0)}},
       {{"type", "Animator"}, {"controller", "Pedestrian"}},
       {{"type", "AudioSource"}, {"volume", 0.9f}},
       mover,
       civ});
  json kids = json::array();
  kids.push_back(shape("Body", "capsule", {0, 0.72f, 0}, {0.44f, 0.5f, 0.44f}, paint(colour + 3)));
  kids.push_back(
      shape("Head", "sphere", {0, 1.5f, 0}, {0.28f, 0.28f, 0.28f}, json::array({0.9, 0.75, 0.62, 1})));
  o["children"] = kids;
  return o;
}

json cityLife() {
  json lanes = object("Lanes", {});
  json cars = object("Cars", {});
  json walks = object("Walks", {});
  json people = object("Pedestrians", {});
  lanes["children"] = json::array();
  cars["children"] = json::array();
  walks["children"] = json::array();
  people["children"] = json::array();
  std::map<std::string, json> traffic, civilians;  // zone name -> mover paths
  int colour = 0;
  for (const Loop& l : kLoops) {
    std::vector<glm::vec3> points = loopPoints(l);
    for (int k = 0; k < kCarsPerLoop; ++k) {
      // Each car has its own copy of the loop, starting a third further round, because a mover starts
      // at its path's first point.
      std::vector<glm::vec3> own;
      size_t start = static_cast<size_t>(k) * points.size() / kCarsPerLoop;
      for (size_t i = 0; i < points.size(); ++i) own.push_back(points[(start + i) % points.size()]);
      std::string name = std::string(l.name) + std::to_string(k + 1);
      lanes["children"].push_back(path(name, own));
      cars["children"].push_back(pathCar(name, "/CityLife/Lanes/" + name, l.stopsDead, colour++));
      traffic[l.zone].push_back("/CityLife/Cars/" + name);
    }
  }
  int i = 0;
  for (const Walker& p : kWalkers) {
    if (p.from != p.to) {
      walks["children"].push_back(path(p.name, {p.from, p.to}));
      civilians[p.zone].push_back(std::string("/CityLife/Pedestrians/") + p.name);
    }
    people["children"].push_back(pedestrian(p, i++));
  }

  // Each half of the town, the middle avenue in both; their colliders come on 3 s into the level.
  json zones = object("Zones", {});
  zones["children"] = json::array();
  for (auto [name, x] : {std::pair{"West", -94.0f}, std::pair{"East", 94.0f}}) {
    json z = object(name, {x, 0, 0});
    z["components"] = json::array(
        {{{"type", "BoxCollider"},
          {"enabled", false},
          {"isTrigger", true},
          {"size", v3(196, 8, 392)},
          {"center", v3(0, 4, 0)}},
         {{"type", "TrafficActive"}, {"spCivilians", civilians[name]}, {"spTraffic", traffic[name]}}});
    zones["children"].push_back(z);
  }

  json root = object("CityLife", {});
  root["children"] = json::array({zones, lanes, cars, walks, people});
  return root;
}

// --- free-driving cars -----------------------------------------------------------------------------------

json navTraffic() {
  constexpr float kRing = 122.0f;  // the outer halves of the outer roads: 120 to 124 from the middle
  json roads = object("Roads", {});
  roads["children"] = json::array();
  auto surface = [](const char* name, glm::vec3 at, glm::vec3 size) {
    json o = object(name, at);
    o["components"] = json::array({{{"type", "NavigationSurface"}, {"size", v3(size)}}});
    return o;
  };
  roads["children"].push_back(surface("South", {0, -0.25f, -kRing}, {248, 0.5f, 4}));
  roads["children"].push_back(surface("East", {kRing, -0.25f, 0}, {4, 0.5f, 248}));
  roads["children"].push_back(surface("North", {0, -0.25f, kRing}, {248, 0.5f, 4}));
  roads["children"].push_back(surface("West", {-kRing, -0.25f, 0}, {4, 0.5f, 248}));

  // Driven south-west, south-east, north-east, north-west: keeping right, east along the south side.
  json dests = object("Destinations", {});
  dests["children"] = json::array();
  const std::pair<const char*, glm::vec3> corners[] = {{"SouthWest", {-kRing, 0, -kRing}},
                                                       {"SouthEast", {kRing, 0, -kRing}},
                                                       {"NorthEast", {kRing, 0, kRing}},
                                                       {"NorthWest", {-kRing, 0, kRing}}};
  json circuit = json::array();
  for (auto& [name, at] : corners) {
    json d = object(name, at);
    d["tag"] = "navdest";
    d["components"] = json::array(
        {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", v3(5, 4, 5)}, {"center", v3(0, 2, 0)}}});
    dests["children"].push_back(d);
    circuit.push_back(std::string("/CityNavTraffic/Destinations/") + name);
  }

  json cars = object("Cars", {});
  cars["children"] = json::array();
  // Where each starts and the corner it drives to first.
  const std::tuple<const char*, glm::vec3, float, int> starts[] = {{"Nav1", {-kRing, 0, 20}, 180.0f, 0},
                                                                   {"Nav2", {-30, 0, -kRing}, 90.0f, 1},
                                                                   {"Nav3", {kRing, 0, 60}, 0.0f, 2}};
  int colour = 4;
  for (auto& [name, at, heading, count] : starts) {
    json car = object(name, at);
    car["rotation"] = v3(0, heading, 0);
    car["tag"] = "car";
    car["components"] =
        json::array({{{"type", "RigidBody"}, {"mass", 1200}, {"isKinematic", true}},
                     {{"type", "NavAgent"},
                      {"speed", 5},
                      {"acceleration", 6},
                      {"radius", 1},
                      {"angularSpeed", 180},
                      {"autoBraking", false}},
                     {{"type", "navmeshTraffic"}, {"destinations", circuit}, {"count", count}}});
    car["children"] = carParts(paint(colour++), false);
    cars["children"].push_back(car);
  }

  json root = object("CityNavTraffic", {});
  root["children"] = json::array({roads, dests, cars});
  return root;
}

// --- hazards ---------------------------------------------------------------------------------------------

json hazards() {
  auto zone = [](const char* name, glm::vec3 at, glm::vec3 size, bool water) {
    json o = object(name, at);
    json wc = {{"type", "WaterCollision"}};
    if (!water) wc["isWater"] = false;
    o["components"] = json::array(
        {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", v3(size)}, {"center", v3(0, size.y / 2, 0)}},
         wc});
    json look = water ? json::array({0.15, 0.35, 0.6, 1}) : json::array({0.06, 0.05, 0.05, 1});
    o["children"] = json::array({shape("Surface", "plane", {0, 0.02f, 0}, {size.x, 1, size.z}, look)});
    return o;
  };
  // Beyond the north end of the middle avenue, and beyond the east end of the middle street.
  json pond = zone("Pond", {0, 0, 198}, {24, 3, 20}, true);
  json drop = zone("Drop", {198, 0, 0}, {20, 3, 24}, false);

  // Along the north kerb of the middle street, east part.
  json poles = object("Poles", {});
  poles["children"] = json::array();
  for (int i = 0; i < 6; ++i) {
    json p = object("Pole" + std::to_string(i + 1), {24.0f + 16.0f * i, 0, 4.4f});
    p["components"] =
        json::array({{{"type", "RigidBody"}, {"mass", 30}, {"isKinematic", true}},
                     {{"type", "BoxCollider"}, {"size", v3(0.25f, 3.2f, 0.25f)}, {"center", v3(0, 1.62f, 0)}},
                     {{"type", "Poles"}}});
    p["children"] = json::array(
        {shape("Post", "cylinder", {0, 1.6f, 0}, {0.2f, 1.6f, 0.2f}, json::array({0.55, 0.56, 0.58, 1})),
         shape("Lamp", "box", {0, 3.25f, 0.3f}, {0.3f, 0.15f, 0.8f}, json::array({0.95, 0.92, 0.7, 1}))});
    poles["children"].push_back(p);
  }

  // On the centre lines of the middle avenue and of the east part of the middle street.
  json markers = object("Markers", {});
  markers["children"] = json::array();
  std::vector<glm::vec3> spots = {{0, 0.4f, -90}, {0, 0.4f, -60}, {0, 0.4f, -30},
                                  {0, 0.4f, 30},  {0, 0.4f, 60},  {0, 0.4f, 90},
                                  {30, 0.4f, 0},  {60, 0.4f, 0},  {90, 0.4f, 0}};
  for (size_t i = 0; i < spots.size(); ++i) {
    json m = object("Marker" + std::to_string(i + 1), spots[i]);
    m["scale"] = v3(0.6f, 0.4f, 0.6f);
    m["components"] = json::array(
        {{{"type", "MeshRenderer"}, {"mesh", "cylinder"}, {"color", json::array({1, 0.55, 0.05, 1})}},
         {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", v3(2, 3, 2)}},
         {{"type", "trig"}}});
    markers["children"].push_back(m);
  }

  json root = object("CityHazards", {});
  root["children"] = json::array({pond, drop, poles, markers});
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-city-life CONTENT_DIR\n";
    return 2;
  }
  std::filesystem::path dir = std::filesystem::path(argv[1]) / "templates";
  const std::string made =
      "// Made by tools/city-life (make-city-life); change the generator, not this file.\n";
  bool ok =
      writeTemplate(dir / "CityLife.json",
                    made + "// The town's activity zones with their path cars and pedestrians.\n",
                    cityLife()) &&
      writeTemplate(dir / "CityNavTraffic.json",
                    made + "// Free-driving cars on a ring of the outer roads, with their destinations.\n",
                    navTraffic()) &&
      writeTemplate(dir / "CityHazards.json", made + "// The pond, the drop, knock-over poles and markers.\n",
                    hazards());
  return ok ? 0 : 1;
}
