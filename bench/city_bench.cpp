// The level scene's frame cost, headless, with its own city life and with the city life scaled up: many
// more path cars, pedestrians and free-driving cars, all moving, each frame measured whole (physics with
// the traffic's trigger volumes, motion, navigation, the components).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "city/TrafficActive.h"
#include "city/navmeshTraffic.h"
#include "engine/core/World.h"
#include "engine/motion/NavAgent.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneLoader.h"
#include "support/TestWorld.h"

namespace {

using json = nlohmann::json;

json v3(float x, float y, float z) {
  return json::array({x, y, z});
}

// Only x and z of each point are used; y is written as 0, so paths lie on the ground. The children
// are named P0, P1 and so on in the order of the points, and the whole object sits at the scene's
// root, so that a mover finds it as "/" plus its name.
json path(const std::string& name, const std::vector<glm::vec3>& points) {
  json kids = json::array();
  for (size_t i = 0; i < points.size(); ++i)
    kids.push_back({{"name", "P" + std::to_string(i)}, {"position", v3(points[i].x, 0, points[i].z)}});
  return {{"name", name}, {"components", json::array({{{"type", "PathContainer"}}})}, {"children", kids}};
}

// A car as the city has them: kinematic body, tagged body collider, untagged watch volume ahead.
json carParts() {
  // The wheel names matter: scaledLife hands them to traffic_cont as "./WheelFL" and so on, so
  // renaming one here breaks that reference.
  json wheels = json::array();
  for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
    wheels.push_back(
        {{"name", w},
         {"components", json::array({{{"type", "WheelRotator"}, {"rate", 900}, {"axis", v3(0, 1, 0)}},
                                     {{"type", "MeshRenderer"}, {"mesh", "cylinder"}}})}});
  // A braced list of objects becomes a JSON array, which is why the wheels can be appended to it
  // below.
  json kids = {
      {{"name", "Body"},
       {"tag", "car"},
       {"components",
        json::array({{{"type", "BoxCollider"}, {"size", v3(1.8f, 1.3f, 4)}, {"center", v3(0, 0.75f, 0)}}})}},
      {{"name", "Watch"},
       {"position", v3(0, 0, 3.4f)},
       {"components", json::array({{{"type", "BoxCollider"},
                                    {"isTrigger", true},
                                    {"size", v3(1.8f, 1.4f, 2.4f)},
                                    {"center", v3(0, 0.9f, 0)}}})}},
      {{"name", "Paint"}, {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "box"}}})}}};
  // The wheels go in beside the body, as direct children of the car, because the "./" references
  // start from the car itself.
  for (auto& w : wheels) kids.push_back(w);
  return kids;
}

// Square blocks of `side` metres east of the town, in rows of five: on each, path cars circle the
// block's lane, pedestrians walk its sidewalk to and fro, and free-driving cars circle a ring road
// round it, all of them moving from the start.
json scaledLife(int blocks, int carsPerBlock, int walkersPerBlock, int navCarsPerBlock) {
  // With 30 m between blocks the pitch is 110 m. Each ring road reaches 10 m beyond its lane, so
  // 10 m stay free between the rings of neighbouring blocks and their surfaces do not touch.
  const float side = 80.0f;
  json objects = json::array();
  for (int b = 0; b < blocks; ++b) {
    // The remainder picks the column and the quotient the row: block 7 is column 2 of row 1, so x0
    // = 320 + 220 = 540 and z0 = -260 + 110 = -150.
    const float x0 = 320.0f + (b % 5) * (side + 30.0f), z0 = -260.0f + (b / 5) * (side + 30.0f);
    const float x1 = x0 + side, z1 = z0 + side;
    const std::string id = "B" + std::to_string(b);
    // The order of the corners is the direction of travel, and the code below relies on
    // consecutive corners sharing a side.
    std::vector<glm::vec3> lane = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
    for (int c = 0; c < carsPerBlock; ++c) {
      // Each car its own copy of the loop, starting a little further round.
      float t = 4.0f * side * c / carsPerBlock;
      // t is the distance round the 320 m loop. With 20 cars they stand 16 m apart: car 7 has t =
      // 112, which is side 1 and 32 m along it. As c stays below carsPerBlock, t stays below 320
      // and the side within 0 to 3.
      int sideIndex = static_cast<int>(t / side);
      float along = t - sideIndex * side;
      std::vector<glm::vec3> own;
      glm::vec3 a = lane[sideIndex], bpt = lane[(sideIndex + 1) % 4];
      own.push_back(a + (bpt - a) * (along / side));
      // The four corners follow from the one ahead, and k = 4 adds the corner behind the start, so
      // the loop closes along the same side it began on. Car 7 gets its start point, then corners
      // 2, 3, 0 and 1.
      for (int k = 1; k <= 4; ++k) own.push_back(lane[(sideIndex + k) % 4]);
      std::string name = id + "Car" + std::to_string(c);
      objects.push_back(path(name + "Lane", own));
      // No position is written for the car; only its path says where it belongs. The path name
      // must match the object pushed just above.
      json comps = json::array({{{"type", "RigidBody"}, {"mass", 1200}, {"isKinematic", true}},
                                {{"type", "PathMover"},
                                 {"path", "/" + name + "Lane"},
                                 {"speed", 5},
                                 {"loopType", "loop"},
                                 {"moveOnStart", true}}});
      // Odd cars take one controller and even cars the other, so both kinds of traffic script are
      // in the measurement in equal numbers when carsPerBlock is even.
      if (c % 2)
        comps.push_back({{"type", "TrafficController"}});
      else
        comps.push_back({{"type", "traffic_cont"},
                         {"rs", "./WheelFL"},
                         {"rs1", "./WheelFR"},
                         {"rs2", "./WheelRL"},
                         {"rs3", "./WheelRR"}});
      objects.push_back({{"name", name}, {"tag", "car"}, {"components", comps}, {"children", carParts()}});
    }
    for (int p = 0; p < walkersPerBlock; ++p) {
      std::string name = id + "Walker" + std::to_string(p);
      // The walks are spread over the block's depth less 4 m at either edge: 20 walkers stand 72 /
      // 20 = 3.6 m apart, from z0 + 4 to z0 + 72.4.
      float z = z0 + 4 + (side - 8) * p / walkersPerBlock;
      // Each walk is a straight line of 70 m parallel to x, and the pingPong loop type below turns
      // the walker round at its ends.
      objects.push_back(path(name + "Walk", {{x0 + 5, 0, z}, {x1 - 5, 0, z}}));
      objects.push_back(
          {{"name", name},
           {"tag", "Padetrain"},
           {"components",
            json::array(
                {{{"type", "RigidBody"}, {"isKinematic", true}},
                 {{"type", "CapsuleCollider"},
                  {"radius", 0.3f},
                  {"height", 1.7f},
                  {"center", v3(0, 0.95f, 0)}},
                 {{"type", "BoxCollider"},
                  {"isTrigger", true},
                  {"size", v3(1.2f, 1.8f, 1.2f)},
                  {"center", v3(0, 1.1f, 0)}},
                 {{"type", "Animator"}, {"controller", "Pedestrian"}},
                 {{"type", "AudioSource"}},
                 {{"type", "PathMover"},
                  {"path", "/" + name + "Walk"},
                  {"speed", 1.2f},
                  {"loopType", "pingPong"},
                  {"moveOnStart", true}},
                 {{"type", "CivlianController"}, {"deathSound", "DeathSound"}, {"padestrain", true}}})},
           {"children", json::array({{{"name", "Body"},
                                      {"components",
                                       json::array({{{"type", "MeshRenderer"}, {"mesh", "capsule"}}})}}})}});
    }
    // The ring road 6 m outside the lane, 4 m wide, with a destination volume at each corner.
    const float r0x = x0 - 8, r1x = x1 + 8, r0z = z0 - 8, r1z = z1 + 8;
    // The box is 0.5 m high and centred at -0.25, so its top lies at y = 0, the height of the cars
    // and destinations.
    auto strip = [&](const std::string& n, float cx, float cz, float sx, float sz) {
      objects.push_back(
          {{"name", id + n},
           {"position", v3(cx, -0.25f, cz)},
           {"components", json::array({{{"type", "NavigationSurface"}, {"size", v3(sx, 0.5f, sz)}}})}});
    };
    // Each strip is 100 m long and ends flush with the outer edge of the strips it crosses. The
    // four overlap in a 4 m square at each corner, which joins them into one ring.
    strip("South", x0 + side / 2, r0z, side + 20, 4);
    strip("North", x0 + side / 2, r1z, side + 20, 4);
    strip("West", r0x, z0 + side / 2, 4, side + 20);
    strip("East", r1x, z0 + side / 2, 4, side + 20);
    json circuit = json::array();
    // Destinations, circuit entries and starting sides all use this order, so index k means the
    // same corner in each of them.
    const glm::vec3 corners[] = {{r0x, 0, r0z}, {r1x, 0, r0z}, {r1x, 0, r1z}, {r0x, 0, r1z}};
    for (int k = 0; k < 4; ++k) {
      std::string n = id + "Dest" + std::to_string(k);
      objects.push_back({{"name", n},
                         {"tag", "navdest"},
                         {"position", v3(corners[k].x, 0, corners[k].z)},
                         {"components", json::array({{{"type", "BoxCollider"},
                                                      {"isTrigger", true},
                                                      {"size", v3(5, 4, 5)},
                                                      {"center", v3(0, 2, 0)}}})}});
      // Destinations are referred to by path from the scene's root, so these names must equal
      // those of the volumes just added.
      circuit.push_back("/" + n);
    }
    for (int n = 0; n < navCarsPerBlock; ++n) {
      // Spread round the ring, each heading for the corner ahead of it.
      int sideIndex = n % 4;
      // n / 4 is a whole-number division: it counts the cars already placed on this side. The
      // divisor is the number of cars per side, rounded up. Four cars give 0.5, the middle of each
      // side; with six, car 5 is the second on side 1 and gets 1.5 / 2 = 0.75.
      float along = (n / 4 + 0.5f) / ((navCarsPerBlock + 3) / 4);
      glm::vec3 start = corners[sideIndex] + (corners[(sideIndex + 1) % 4] - corners[sideIndex]) * along;
      // The count given to navmeshTraffic is the index in the circuit of the corner ahead: a car
      // on side 3, between corners 3 and 0, gets 0.
      objects.push_back(
          {{"name", id + "Nav" + std::to_string(n)},
           {"tag", "car"},
           {"position", v3(start.x, 0, start.z)},
           {"components",
            json::array(
                {{{"type", "RigidBody"}, {"mass", 1200}, {"isKinematic", true}},
                 {{"type", "NavAgent"}, {"radius", 1}, {"autoBraking", false}},
                 {{"type", "navmeshTraffic"}, {"destinations", circuit}, {"count", (sideIndex + 1) % 4}}})},
           {"children", carParts()}});
    }
  }
  return objects;
}

// Returns an empty string when the file does not parse, which runLevel checks before it loads
// anything. The extra objects join the scene's own list, so an empty array leaves the level's
// content as it is.
std::string levelScene(const json& extra) {
  std::ifstream in(std::string(CURBSIDE_CONTENT_DIR) + "/scenes/GamePlay.json");
  std::stringstream text;
  text << in.rdbuf();
  json doc;
  std::string error;
  if (!eng::SceneLoader::parse(text.str(), doc, error)) return {};
  for (const json& o : extra) doc["objects"].push_back(o);
  return doc.dump();
}

// The library may call this several times with growing iteration counts. Each call builds a new
// world, and that work stays out of the figures because timing starts with the loop over state.
void runLevel(benchmark::State& state, const json& extra) {
  test::TestWorld w;
  std::string scene = levelScene(extra);
  if (scene.empty()) {
    state.SkipWithError("GamePlay.json does not parse");
    return;
  }
  w.load(scene, "GamePlay");
  // Without activity zones the frame would be far cheaper and the figure misleading, so the run is
  // reported as an error instead.
  if (w->findAll<game::TrafficActive>().empty()) {
    state.SkipWithError("the level scene has no city life");
    return;
  }
  // Past the zones' 3 s, with the taxi inside one of them, so that its life is moving.
  w.seconds(5);
  // Counted before the timed frames, whereas the counters further down are read after them.
  int moving = 0;
  for (eng::PathMover* m : w->findAll<eng::PathMover>()) moving += m->isMoving() && !m->isPaused();
  for (auto _ : state) w.frames(1);
  state.counters["movers"] = moving;
  int onMesh = 0;
  for (eng::NavAgent* a : w->findAll<eng::NavAgent>()) onMesh += a->isOnNavMesh() && a->hasDestination();
  state.counters["navCars"] = onMesh;
  // A snapshot after the last timed frame, not an average over the run.
  eng::PhysicsWorld::Stats physics = w->system<eng::PhysicsWorld>().stats();
  state.counters["colliders"] = physics.colliders;
  state.counters["triggerPairs"] = physics.triggerPairs;
  state.counters["contactPairs"] = physics.contactPairs;
}

// The baseline: the same route through runLevel with nothing added, so the difference to the
// scaled run is the cost of the added life.
void BM_LevelFrameWithCityLife(benchmark::State& state) {
  runLevel(state, json::array());
}
BENCHMARK(BM_LevelFrameWithCityLife)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// 25 blocks: 500 path cars, 500 pedestrians and 100 free-driving cars besides the town's own.
void BM_LevelFrameWithCityLifeScaledUp(benchmark::State& state) {
  // Each block adds 92 root objects: 40 for cars and their lanes, 40 for walkers and their walks,
  // 4 road strips, 4 destinations and 4 free-driving cars. For 25 blocks that makes 2,300.
  runLevel(state, scaledLife(25, 20, 20, 4));
}
BENCHMARK(BM_LevelFrameWithCityLifeScaledUp)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
