/*
 * Assembles the JSON for cars, people and shelters from simple shapes, colliders and components.
 * The three car makers share carBody, which returns a list of parts with the tagged collider
 * first; each maker then inserts into or removes from that list by position, so its order matters.
 * The palette functions turn a hash into a colour, so the same hash gives the same look each time.
 * Nothing is kept between calls: position, route and colour hash or paint come from the caller.
 */
#include "Prototypes.h"

#include "SceneParts.h"

namespace citybuilder {
namespace {

Json carBody(const Rgb& paint, bool turningWheels) {
  Json kids = Json::array();
  Json body = object("Body");
  body["tag"] = "car";
  // 1.3 m high and centred at 0.75 m, the collider spans 0.1 to 1.4 m, which keeps it off the road
  // surface. Its front face is at z = 2.
  body["components"] = Json::array({boxCollider({1.8f, 1.3f, 4.0f}, {0, 0.75f, 0})});
  kids.push_back(body);
  kids.push_back(tinted(shape("Paint", "box", {0, 0.68f, 0}, {1.8f, 0.66f, 4.0f}, "CityCarPaint"), paint));
  Rgb cabin{paint.r * 0.82f, paint.g * 0.82f, paint.b * 0.82f};
  kids.push_back(
      tinted(shape("Cabin", "box", {0, 1.25f, -0.35f}, {1.6f, 0.5f, 2.1f}, "CityCarPaint"), cabin));
  Json screen = shape("Windscreen", "box", {0, 1.25f, 0.72f}, {1.5f, 0.42f, 0.05f}, "CityGlass");
  screen["rotation"] = vec({-30, 0, 0});
  kids.push_back(screen);
  kids.push_back(shape("Lights", "box", {0, 0.72f, 2.01f}, {1.5f, 0.14f, 0.02f}, "CityHeadlight"));
  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  const glm::vec3 at[] = {
      {-0.8f, 0.33f, 1.3f}, {0.8f, 0.33f, 1.3f}, {-0.8f, 0.33f, -1.3f}, {0.8f, 0.33f, -1.3f}};
  // Turning the cylinder 90 degrees about z lays its own axis across the car. Its centre is one
  // radius, 0.33 m, above the ground, so the wheel touches the road. At 900 degrees a second the
  // rim moves 15.7 x 0.33, about 5.2 m/s, close to the path cars' speed of 5.
  for (int i = 0; i < 4; ++i) {
    Json wheel = shape(names[i], "cylinder", at[i], {0.66f, 0.12f, 0.66f}, "CityTyre");
    wheel["rotation"] = vec({0, 0, 90});
    // 5 to 6 m/s on 0.33 m wheels, about the cylinder's own axis.
    if (turningWheels)
      wheel["components"].push_back({{"type", "WheelRotator"}, {"rate", 900}, {"axis", vec({0, 1, 0})}});
    kids.push_back(wheel);
  }
  return kids;
}

// What a car watches: 2.2 to 4.6 m ahead of its centre, as wide as the car.
Json watchVolume() {
  // The volume begins 0.2 m ahead of the car's own collider, so a car does not find itself in it.
  Json watch = object("Watch", {0, 0, 3.4f});
  watch["components"] = Json::array({boxCollider({1.8f, 1.4f, 2.4f}, {0, 0.9f, 0}, true)});
  return watch;
}

}  // namespace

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

Rgb Prototypes::skin(uint32_t h) {
  static const Rgb s[] = {
      {0.93f, 0.78f, 0.65f}, {0.80f, 0.60f, 0.45f}, {0.55f, 0.38f, 0.26f}, {0.98f, 0.85f, 0.74f}};
  // Clothes depend on the lowest three bits of the hash and skin on the two bits from bit 4, so
  // one `look` varies them separately: 45 gives clothes 5 and skin 2. The 4 must match the table's
  // length.
  return s[(h >> 4) % 4];
}

Json Prototypes::pathCar(const std::string& name, PathCarKind kind, const std::string& path, glm::vec3 at,
                         float yaw, const Rgb& paint, float speed) {
  Json car = object(name, at, yaw);
  car["tag"] = "car";
  Json mover{
      {"type", "PathMover"}, {"path", path}, {"speed", speed}, {"loopType", "loop"}, {"moveOnStart", true}};
  car["components"] = Json::array({{{"type", "RigidBody"}, {"mass", 1200}, {"isKinematic", true}}, mover});
  // The "./Wheel..." references are relative to the car and must match the wheel names in carBody.
  if (kind == PathCarKind::StopAndGo)
    car["components"].push_back({{"type", "traffic_cont"},
                                 {"rs", "./WheelFL"},
                                 {"rs1", "./WheelFR"},
                                 {"rs2", "./WheelRL"},
                                 {"rs3", "./WheelRR"}});
  else
    car["components"].push_back({{"type", "TrafficController"}});
  Json kids = carBody(paint, true);
  // Goes in at position 1, so the tagged Body stays the first child.
  kids.insert(kids.begin() + 1, watchVolume());
  car["children"] = kids;
  return car;
}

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
  Json kids = carBody(paint, false);
  kids.insert(kids.begin() + 1, watchVolume());
  car["children"] = kids;
  return car;
}

Json Prototypes::pedestrian(const std::string& name, const std::string& path, bool walking, bool pingPong,
                            glm::vec3 at, float yaw, uint32_t look, float speed) {
  Json p = object(name, at, yaw);
  p["tag"] = "Padetrain";
  Json mover{{"type", "PathMover"}};
  // Without a path the mover keeps only its type, so a standing person has the same set of
  // components as a walking one, and `speed` is not used.
  if (!path.empty()) {
    mover["path"] = path;
    mover["speed"] = speed;
    mover["loopType"] = pingPong ? "pingPong" : "loop";
    mover["moveOnStart"] = true;
  }
  // The capsule spans 0.1 to 1.8 m above the person's origin, clear of the ground, and the wider
  // trigger box 0.2 to 2.0 m.
  p["components"] = Json::array(
      {{{"type", "RigidBody"}, {"mass", 70}, {"isKinematic", true}},
       {{"type", "CapsuleCollider"}, {"radius", 0.3f}, {"height", 1.7f}, {"center", vec({0, 0.95f, 0})}},
       boxCollider({1.2f, 1.8f, 1.2f}, {0, 1.1f, 0}, true),
       {{"type", "Animator"}, {"controller", "Pedestrian"}},
       {{"type", "AudioSource"}, {"volume", 0.9f}},
       mover,
       {{"type", "CivlianController"}, {"deathSound", "DeathSound"}, {"padestrain", walking}}});
  addChild(
      p, tinted(shape("Body", "capsule", {0, 0.72f, 0}, {0.44f, 0.5f, 0.44f}, "CityPerson"), clothes(look)));
  addChild(p, tinted(shape("Head", "sphere", {0, 1.5f, 0}, {0.28f, 0.28f, 0.28f}, "CityPerson"), skin(look)));
  return p;
}

Json Prototypes::parkedCar(const std::string& name, glm::vec3 at, float yaw, const Rgb& paint) {
  Json car = object(name, at, yaw);
  // The same box as the Body in carBody, moved to the root; change the two together.
  car["components"] = Json::array({boxCollider({1.8f, 1.3f, 4.0f}, {0, 0.75f, 0})});
  Json kids = carBody(paint, false);
  kids.erase(kids.begin());  // the parent's collider is the body; a parked car stops no one by tag
  car["children"] = kids;
  return car;
}

// The posts' outer faces and the roof's ends both lie 1.8 m from the middle, and the back panel
// fills the 3.4 m between the posts.
Json Prototypes::shelter(const std::string& name, glm::vec3 at, float yaw) {
  Json s = object(name, at, yaw);
  addChild(s, shape("Roof", "box", {0.1f, 2.5f, 0}, {1.5f, 0.1f, 3.6f}, "CityShelter"));
  addChild(s, shape("Back", "box", {0.75f, 1.3f, 0}, {0.06f, 2.3f, 3.4f}, "CityShelterGlass"));
  addChild(s, shape("PostA", "box", {0.75f, 1.25f, 1.75f}, {0.1f, 2.5f, 0.1f}, "CityShelter"));
  addChild(s, shape("PostB", "box", {0.75f, 1.25f, -1.75f}, {0.1f, 2.5f, 0.1f}, "CityShelter"));
  addChild(s, shape("Bench", "box", {0.45f, 0.45f, 0}, {0.45f, 0.08f, 2.6f}, "CityWood"));
  addChild(s, shape("Sign", "box", {-0.3f, 2.3f, 1.9f}, {0.05f, 0.5f, 0.5f}, "CityStopSign"));
  return s;
}

}  // namespace citybuilder
