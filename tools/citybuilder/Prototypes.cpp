/*
 * Assembles the scene objects for cars, people and bus shelters as JSON, from shared models and a
 * few colliders. The car kinds share carBody and differ in what is put around it: movers and a
 * watch volume for driving cars, just a collider for parked ones. Several steps rely on the order
 * of children and components, and components refer to parts by relative path, so part names and
 * positions in the lists must change together. The look of an object is worked out from hashes, so
 * equal input gives an equal result.
 */
#include "Prototypes.h"

#include "Rig.h"
#include "SceneParts.h"

namespace citybuilder {
namespace {

// The renderer is the sole component, and callers set colours and far versions through
// components[0].
Json modelPart(const std::string& name, glm::vec3 at, const std::string& model, const std::string& node) {
  Json o = object(name, at);
  o["components"] = Json::array({{{"type", "MeshRenderer"}, {"model", model}, {"node", node}}});
  return o;
}

// A car's collider object, its painted body and four wheels (turning about their axles, or still).
// The collider stays the same box for every body type; the look comes from the model.
Json carBody(const Rgb& paint, bool turningWheels, uint32_t look) {
  const rig::CarFrame& type = rig::kCars[look % (sizeof rig::kCars / sizeof rig::kCars[0])];
  // The order matters to the callers: the collider object comes first, parkedCar removes that
  // first child, and the driving cars insert their watch volume right after it.
  Json kids = Json::array();
  Json body = object("Body");
  body["tag"] = "car";
  // The box reaches from 0.1 to 1.4 m above the ground and 2 m ahead of and behind the car's
  // centre.
  body["components"] = Json::array({boxCollider({1.8f, 1.3f, 4.0f}, {0, 0.75f, 0})});
  kids.push_back(body);
  Json shell = modelPart("Paint", {0, 0, 0}, type.model, "Body");
  shell["components"][0]["color"] = colour(paint);
  // Beyond this a car is its model's few-box far version, without wheels of its own.
  constexpr float kCarDetail = 40.0f;
  shell["components"][0]["lodDistance"] = kCarDetail;
  shell["components"][0]["lodNode"] = "Far";
  kids.push_back(shell);
  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  const glm::vec3 w = type.wheel;
  // One wheel position per car type is mirrored to all four corners, so the model's axles must lie
  // equally far from its origin.
  const glm::vec3 at[] = {{-w.x, w.y, w.z}, {w.x, w.y, w.z}, {-w.x, w.y, -w.z}, {w.x, w.y, -w.z}};
  for (int i = 0; i < 4; ++i) {
    // The name serves both as the object's name and as the node in the model; pathCar refers to
    // the wheels by these names.
    Json wheel = modelPart(names[i], at[i], type.model, names[i]);
    wheel["components"][0]["lodDistance"] = kCarDetail;
    // 5 to 6 m/s on wheels of about 0.33 m, rolling forward about the axle.
    if (turningWheels)
      wheel["components"].push_back({{"type", "WheelRotator"}, {"rate", 900}, {"axis", vec({1, 0, 0})}});
    kids.push_back(wheel);
  }
  return kids;
}

// Hashes the name byte by byte and mixes in the place in tenths of a metre, so cars of the same
// name in different places can differ. The cast to an unsigned byte keeps the result independent
// of whether char is signed.
uint32_t lookOf(const std::string& name, glm::vec3 at) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return mix(h, static_cast<int>(at.x * 10.0f), static_cast<int>(at.z * 10.0f));
}

// What a car watches: 2.2 to 4.6 m ahead of its centre, as wide as the car.
Json watchVolume() {
  // Starts 0.2 m ahead of the car's own body box, which ends at 2 m, so the two do not overlap.
  Json watch = object("Watch", {0, 0, 3.4f});
  watch["components"] = Json::array({boxCollider({1.8f, 1.4f, 2.4f}, {0, 0.9f, 0}, true)});
  return watch;
}

}  // namespace

// The remainder picks the entry, so any hash is valid: 20 gives entry 2 of the nine.
Rgb Prototypes::carPaint(uint32_t h) {
  static const Rgb paints[] = {{0.75f, 0.12f, 0.10f}, {0.15f, 0.30f, 0.70f}, {0.90f, 0.90f, 0.88f},
                               {0.12f, 0.12f, 0.14f}, {0.55f, 0.57f, 0.60f}, {0.20f, 0.45f, 0.30f},
                               {0.85f, 0.55f, 0.15f}, {0.45f, 0.20f, 0.45f}, {0.30f, 0.62f, 0.78f}};
  return paints[h % (sizeof paints / sizeof paints[0])];
}

Rgb Prototypes::clothes(uint32_t h) {
  static const Rgb c[] = {{0.25f, 0.45f, 0.80f}, {0.30f, 0.65f, 0.35f}, {0.80f, 0.65f, 0.20f},
                          {0.75f, 0.25f, 0.25f}, {0.35f, 0.35f, 0.38f}, {0.55f, 0.30f, 0.60f},
                          {0.90f, 0.90f, 0.85f}, {0.20f, 0.55f, 0.55f}};
  return c[h % (sizeof c / sizeof c[0])];
}

// Uses higher bits than clothes does, so that one look value can combine the same clothes with
// different skins: 0 and 16 both give clothes 0, but skins 0 and 1.
Rgb Prototypes::skin(uint32_t h) {
  static const Rgb s[] = {
      {0.93f, 0.78f, 0.65f}, {0.80f, 0.60f, 0.45f}, {0.55f, 0.38f, 0.26f}, {0.98f, 0.85f, 0.74f}};
  return s[(h >> 4) % 4];
}

// Skips the bits that clothes and skin use, for the same reason.
Rgb Prototypes::hair(uint32_t h) {
  static const Rgb c[] = {{0.1f, 0.08f, 0.07f},  {0.3f, 0.18f, 0.1f},  {0.55f, 0.38f, 0.2f},
                          {0.85f, 0.72f, 0.45f}, {0.62f, 0.62f, 0.6f}, {0.55f, 0.15f, 0.08f},
                          {0.15f, 0.2f, 0.45f},  {0.75f, 0.2f, 0.2f}};
  return c[(h >> 9) % (sizeof c / sizeof c[0])];
}

Json Prototypes::figure(const Rgb& clothes, const Rgb& skin, const Rgb& hair, uint32_t look) {
  // HairShort is listed twice and so takes two of the five remainders.
  static const char* kHair[] = {"HairShort", "HairLong", "HairBun", "Cap", "HairShort"};
  struct Limb {
    const char* name;
    const char* node;
    glm::vec3 at;  // the joint, as the person model has it
  };
  // Parts are placed at their joints, so a turn of an arm or leg swings it about the shoulder or
  // hip. Hair shares the neck with the head.
  const Limb limbs[] = {{"Body", "Torso", rig::kTorso},
                        {"Head", "Head", rig::kNeck},
                        {"Hair", kHair[(look >> 13) % 5], rig::kNeck},
                        {"ArmL", "ArmL", rig::kShoulderL},
                        {"ArmR", "ArmR", rig::kShoulderR},
                        {"LegL", "LegL", rig::kHipL},
                        {"LegR", "LegR", rig::kHipR}};
  Json kids = Json::array();
  for (const Limb& l : limbs) {
    Json o = modelPart(l.name, l.at, "Person", l.node);
    Json& r = o["components"][0];
    const bool isHair = std::string(l.name) == "Hair";
    // The hair part, a cap included, takes the hair colour alone; the other parts carry clothes
    // and skin together.
    r["color"] = colour(isHair ? hair : clothes);
    if (!isHair) r["secondColor"] = colour(skin);
    // Far away a person is a few boxes: the torso's far version stands for the whole figure.
    r["lodDistance"] = 30;
    if (std::string(l.name) == "Body") r["lodNode"] = "Far";
    kids.push_back(o);
  }
  return kids;
}

Json Prototypes::pathCar(const std::string& name, PathCarKind kind, const std::string& path, glm::vec3 at,
                         float yaw, const Rgb& paint, float speed) {
  Json car = object(name, at, yaw);
  car["tag"] = "car";
  Json mover{
      {"type", "PathMover"}, {"path", path}, {"speed", speed}, {"loopType", "loop"}, {"moveOnStart", true}};
  // Kinematic, so the path mover decides where the car is and collisions do not push it.
  car["components"] = Json::array({{{"type", "RigidBody"}, {"mass", 1200}, {"isKinematic", true}}, mover});
  // The stop-and-go kind is handed its four wheels by relative path, which works only while
  // carBody names them this way.
  if (kind == PathCarKind::StopAndGo)
    car["components"].push_back({{"type", "traffic_cont"},
                                 {"rs", "./WheelFL"},
                                 {"rs1", "./WheelFR"},
                                 {"rs2", "./WheelRL"},
                                 {"rs3", "./WheelRR"}});
  else
    car["components"].push_back({{"type", "TrafficController"}});
  Json kids = carBody(paint, true, lookOf(name, at));
  // Goes in at index 1, which leaves the collider object as the first child.
  kids.insert(kids.begin() + 1, watchVolume());
  car["children"] = kids;
  return car;
}

// `count` is an index into `destinations`; the city life passes the square on which the car
// stands.
Json Prototypes::freeCar(const std::string& name, const std::vector<std::string>& destinations, int count,
                         glm::vec3 at, const Rgb& paint) {
  Json car = object(name, at);
  car["tag"] = "car";
  car["components"] =
      Json::array({{{"type", "RigidBody"}, {"mass", 1200}, {"isKinematic", true}},
                   {{"type", "NavAgent"},
                    {"speed", 5},
                    {"acceleration", 6},
                    {"radius", 1},
                    {"angularSpeed", 180},
                    {"autoBraking", false}},
                   {{"type", "navmeshTraffic"}, {"destinations", destinations}, {"count", count}}});
  // The wheels get no rotator here, unlike those of a path car.
  Json kids = carBody(paint, false, lookOf(name, at));
  kids.insert(kids.begin() + 1, watchVolume());
  car["children"] = kids;
  return car;
}

Json Prototypes::pedestrian(const std::string& name, const std::string& path, bool walking, bool pingPong,
                            glm::vec3 at, float yaw, uint32_t look, float speed) {
  Json p = object(name, at, yaw);
  p["tag"] = "Padetrain";
  Json mover{{"type", "PathMover"}};
  // Without a path the mover component is still added, but with no route, speed or loop type.
  if (!path.empty()) {
    mover["path"] = path;
    mover["speed"] = speed;
    mover["loopType"] = pingPong ? "pingPong" : "loop";
    mover["moveOnStart"] = true;
  }
  // The gait finds the limbs under a child called Figure, so that name and the limb names set in
  // figure must match these paths.
  p["components"] = Json::array(
      {{{"type", "RigidBody"}, {"mass", 70}, {"isKinematic", true}},
       {{"type", "CapsuleCollider"}, {"radius", 0.3f}, {"height", 1.7f}, {"center", vec({0, 0.95f, 0})}},
       boxCollider({1.2f, 1.8f, 1.2f}, {0, 1.1f, 0}, true),
       {{"type", "Animator"}, {"controller", "Pedestrian"}},
       {{"type", "AudioSource"}, {"volume", 0.9f}},
       mover,
       {{"type", "CivlianController"}, {"deathSound", "DeathSound"}, {"padestrain", walking}},
       {{"type", "Gait"},
        {"legL", "./Figure/LegL"},
        {"legR", "./Figure/LegR"},
        {"armL", "./Figure/ArmL"},
        {"armR", "./Figure/ArmR"}}});
  // Heights from 1.55 to 1.95 m: the figure is scaled, the colliders stay.
  Json figure = object("Figure");
  // The scale runs from 0.89 to 1.11 as unit goes from 0 to 1. Mixing the look again keeps height
  // from following the bits that choose the colours.
  figure["scale"] = vec(glm::vec3(0.89f + 0.22f * unit(mix(look, 5))));
  // The local variable hides the method of the same name, hence the class name in front.
  figure["children"] = Prototypes::figure(clothes(look), skin(look), hair(look), look);
  addChild(p, figure);
  return p;
}

Json Prototypes::parkedCar(const std::string& name, glm::vec3 at, float yaw, const Rgb& paint) {
  Json car = object(name, at, yaw);
  // The same box as in carBody, here on the car itself and without a rigid body, since the car
  // does not move.
  car["components"] = Json::array({boxCollider({1.8f, 1.3f, 4.0f}, {0, 0.75f, 0})});
  Json kids = carBody(paint, false, lookOf(name, at));
  kids.erase(kids.begin());  // the parent's collider is the body; a parked car stops no one by tag
  car["children"] = kids;
  return car;
}

// Place and yaw sit on the outer object, and the model hangs below it at the origin. No collider
// is added here.
Json Prototypes::shelter(const std::string& name, glm::vec3 at, float yaw) {
  Json s = object(name, at, yaw);
  addChild(s, modelPart("Model", {0, 0, 0}, "BusShelter", "Shelter"));
  return s;
}

}  // namespace citybuilder
