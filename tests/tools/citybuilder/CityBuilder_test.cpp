// The city builder: the same description gives the same scene, the road network and block loops hold
// what traffic and the autopilot rely on, and a faulty description is refused with the file and line.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include <glm/glm.hpp>

#include "CityBuilder.h"
#include "DistrictMap.h"
#include "InputError.h"
#include "LevelMachinery.h"
#include "LevelPlan.h"
#include "RoadNetwork.h"
#include "SoundscapeGenerator.h"
#include "support/TestWorld.h"

using citybuilder::CityBuilder;
using citybuilder::DistrictMap;
using citybuilder::InputError;
using citybuilder::LevelPlan;
using citybuilder::RoadNetwork;
using citybuilder::TextInput;

namespace {

const std::filesystem::path kContent = CURBSIDE_CONTENT_DIR;

// A ring road round one block of two buildings and a park; the north road has its bay kerb to the south.
const char* kDistrict =
    "seed 1\n"
    "facades #aaaaaa\n"
    "roofs #555555\n"
    "map\n"
    "#####\n"
    "#11P#\n"
    "#####\n"
    "end\n"
    "activity All 0 0 4 2\n"
    "district brick 0 0 4 2 #884433\n";

std::string tenLevels(const std::string& firstLevelJobs) {
  std::string out = "taxis Cab\n";
  for (int i = 0; i < 10; ++i)
    out += "level L" + std::to_string(i + 1) + "\nstart 1 2 west\ncamera 250\nobjective Go.\n" +
           (i == 0 ? firstLevelJobs : std::string("pick 2 0 east\ndrop 3 2 west\nmessage Hi.\n")) +
           "stars 40 50 70\n";
  return out;
}

// Returns the message of the first InputError, or "(accepted)". The district is read first because
// the plan needs its map, so a faulty district hides a faulty level. Any other kind of exception
// is not caught here and fails the calling test.
std::string failure(const std::string& district, const std::string& levels) {
  try {
    DistrictMap map = DistrictMap::read(TextInput::fromText(district, "district.txt"));
    TextInput in = TextInput::fromText(levels, "levels.txt");
    LevelPlan::read(in, map).applySeats(in, 3);
  } catch (const InputError& e) {
    return e.what();
  }
  return "(accepted)";
}

}  // namespace

TEST(CityBuilder, TheSameDescriptionGivesTheSameSceneByteForByte) {
  std::string first = CityBuilder::build(kContent);
  std::string second = CityBuilder::build(kContent);
  // Two empty or cut-short scenes would also be equal, so the size is checked first.
  ASSERT_GT(first.size(), 100000u);
  // A plain == inside EXPECT_TRUE keeps a mismatch from printing two scenes of over 100000
  // characters.
  EXPECT_TRUE(first == second);
}

TEST(CityBuilder, TheCommittedLevelSceneIsWhatTheBuilderWrites) {
  std::ifstream in(kContent / "scenes" / "GamePlay.json", std::ios::binary);
  std::ostringstream committed;
  committed << in.rdbuf();
  EXPECT_TRUE(committed.str() == CityBuilder::build(kContent))
      << "content/scenes/GamePlay.json is not what content/city/ gives: run `make content`";
}

TEST(CityBuilder, TheFixtureDescriptionIsAccepted) {
  EXPECT_EQ(failure(kDistrict, tenLevels("pick 1 0 east\ndrop 3 2 west\nmessage Hi.\n")), "(accepted)");
}

TEST(CityBuilder, AFaultyDistrictIsRefusedWithItsLine) {
  struct Case {
    std::string from, to, error;
  };
  const Case cases[] = {
      {"#11P#", "#1?P#",
       "district.txt:6: map column 2 row 1: '?' is not a map square (see the legend at the top of the file)"},
      {"#11P#", "#11P", "district.txt:6: map row 1 has 4 squares; the first row has 5"},
      {"#11P#\n#####", "#11P#\n###1#",
       "district.txt:7: map column 2 row 2: a dead end (roads must join up so traffic can go round)"},
      {"#11P#", "##1P#",
       "district.txt:5: map column 0 row 0: four road squares in a square (roads are one square wide)"},
      {"#11P#", "=11P#", "district.txt:6: map column 0 row 1: a bridge needs water on both sides"},
      {"map\n#####", "map\nC####",
       "district.txt:5: map column 0 row 0: a checkpoint must be on a straight road"},
      {"activity All 0 0 4 2", "activity All 0 0 5 2",
       "district.txt:9: the area reaches outside the map (5 columns, 3 rows)"},
      {"facades #aaaaaa", "facades #aaaaa", "district.txt:2: colour 1: expected #rrggbb, got '#aaaaa'"},
      {"seed 1", "seeds 1", "district.txt:1: unknown line 'seeds'"},
      {"end\n", "", "district.txt:9: the map has no 'end' line"},
      {"district brick", "district timber",
       "district.txt:10: style: expected stucco, brick, glass or docks, got 'timber'"},
      {"#884433", "#88443", "district.txt:10: colour 1: expected #rrggbb, got '#88443'"},
      {"district brick 0 0 4 2 #884433", "district brick 0 0",
       "district.txt:10: expected: district stucco|brick|glass|docks FIRSTCOL FIRSTROW LASTCOL LASTROW "
       "[#rrggbb ...]"},
  };
  for (const Case& c : cases) {
    std::string text = kDistrict;
    // Only the first match is replaced. The check below gives a readable failure where replace
    // would throw on npos.
    size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    EXPECT_EQ(failure(text, tenLevels("pick 1 0 east\ndrop 3 2 west\nmessage Hi.\n")), c.error) << c.to;
  }
}

TEST(CityBuilder, ATemplateItCannotReadIsOneLineNotAnEscapedException) {
  const std::pair<std::string, std::string> cases[] = {
      {"{\"objects\": [\n{\"name\": \"LevelScreens\",}]}",
       "content/templates/LevelScreens.json:2: not valid JSON"},
      {"{\"objects\": [" + std::string(300, '[') + std::string(300, ']') + "]}",
       "content/templates/LevelScreens.json:0: nested deeper than 256 arrays and objects"},
      {"{\"objects\": [{\"name\": \"LevelScreens\", \"position\": [1e999, 0, 0]}]}",
       "content/templates/LevelScreens.json:0: not valid JSON: a number too large for a double"},
  };
  for (auto& [text, error] : cases) {
    test::TempDir content;
    content.write("templates/LevelScreens.json", text);
    try {
      citybuilder::LevelMachinery machinery(content.path(), {"Cab"});
      ADD_FAILURE() << "accepted: " << error;
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
}

TEST(CityBuilder, AFaultyLevelIsRefusedWithItsLine) {
  struct Case {
    std::string jobs, error;
  };
  const Case cases[] = {
      {"pick 0 0 east\ndrop 3 2 west\nmessage Hi.\n",
       "levels.txt:6: the spot at column 0 row 0 is not on a straight road running east"},
      {"pick 1 0 west\ndrop 3 2 west\nmessage Hi.\n",
       "levels.txt:6: the spot at column 1 row 0 has no sidewalk on its north side (passengers wait and "
       "leave there)"},
      {"pick 1 0 east passengers 2\ndrop 3 2 west\nmessage Hi.\n",
       "levels.txt:6: the pick-up holds 2 passengers; a taxi has 3 seats and may send for all of them"},
      {"drop 3 2 west\npick 1 0 east\nmessage Hi.\n",
       "levels.txt:6: a drop line needs the job's pick line before it"},
      {"pick 1 0 east\ndrop 3 2 west\n", "levels.txt:6: the job has no message line (the customer's call)"},
      {"pick 1 0 east\ndrop 1 0 east\nmessage Hi.\n",
       "levels.txt:7: this level already uses the bay at column 1 row 0 heading east"},
      {"pick 1 0 east gap 5\ndrop 3 2 west\nmessage Hi.\n",
       "levels.txt:6: gap: 0 (no parked cars) or 9 to 14 m between the parked cars"},
      {"pick 1 0 up\ndrop 3 2 west\nmessage Hi.\n",
       "levels.txt:6: heading: expected north, east, south or west, got 'up'"},
      {"pick 1 0 east\ndrop 3 2 west\nmessage Hi.\nstars 50 40 70\n",
       "levels.txt:9: star seconds rise: three stars are for the fastest time, one for the slowest"},
      {"pick 1 0 east\ndrop 3 2 west\nmessage Hi.\nstars 40 50\n",
       "levels.txt:9: expected: stars SECONDS SECONDS SECONDS (for three, two and one star)"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(kDistrict, tenLevels(c.jobs)), c.error) << c.jobs;
  std::string nine = tenLevels("pick 1 0 east\ndrop 3 2 west\nmessage Hi.\n");
  // Cuts the text before the tenth level. With eight lines a level, the ninth starts at 2 + 8 * 8
  // = 66, the line the error names.
  nine = nine.substr(0, nine.rfind("level L10"));
  EXPECT_EQ(failure(kDistrict, nine), "levels.txt:66: the game has 10 levels; the file describes 9");
}

TEST(CityBuilder, EachLevelsWeatherAndHourAreReadAndABadOneIsRefusedWithItsLine) {
  struct Case {
    std::string lines, weather, time, error;
  };
  const Case cases[] = {
      {"", "clear", "noon", ""},
      {"weather rain\ntime night\n", "rain", "night", ""},
      {"time dusk\nweather fog\n", "fog", "dusk", ""},
      {"weather overcast\n", "overcast", "noon", ""},
      {"weather snow\n", "", "", "levels.txt:6: weather: expected clear, overcast, rain or fog, got 'snow'"},
      {"time midnight\n", "", "",
       "levels.txt:6: time: expected morning, noon, dusk or night, got 'midnight'"},
      {"weather rain\nweather fog\n", "", "", "levels.txt:7: a second weather line in this level"},
      {"time\n", "", "", "levels.txt:6: expected: time morning|noon|dusk|night"},
  };
  for (const Case& c : cases) {
    const std::string text = tenLevels(c.lines + "pick 1 0 east\ndrop 3 2 west\nmessage Hi.\n");
    if (!c.error.empty()) {
      EXPECT_EQ(failure(kDistrict, text), c.error) << c.lines;
      continue;
    }
    DistrictMap map = DistrictMap::read(TextInput::fromText(kDistrict, "district.txt"));
    LevelPlan plan = LevelPlan::read(TextInput::fromText(text, "levels.txt"), map);
    EXPECT_EQ(plan.levels[0].weather, c.weather) << c.lines;
    EXPECT_EQ(plan.levels[0].time, c.time) << c.lines;
    // The second level has no weather line, so a value carried over from the first would show
    // here.
    EXPECT_EQ(plan.levels[1].weather, "clear");
  }
  // The scene carries one entry per level for the game to pick from.
  auto doc = citybuilder::Json::parse(CityBuilder::build(kContent), nullptr, true, true);
  for (const auto& o : doc["objects"])
    if (o.value("name", "") == "Atmosphere") {
      EXPECT_EQ(o["components"][0]["weather"].size(), 10u);
      EXPECT_EQ(o["components"][0]["weather"][0], "rain");  // "it's pouring down!"
      EXPECT_EQ(o["components"][0]["time"].size(), 10u);
      return;
    }
  ADD_FAILURE() << "no /Atmosphere in the level scene";
}

TEST(CityBuilder, ABuildingIsItsOneBoxColliderAndItsFrontsFaceOutFromTheirWalls) {
  // What dresses a building is drawn only: the taxi meets the same box as ever. A front turned the
  // wrong way would stand inside the walls.
  auto doc = citybuilder::Json::parse(CityBuilder::build(kContent), nullptr, true, true);
  // Stays null when the scene has no City/Buildings, and the ASSERT below then stops the test
  // before the loops.
  citybuilder::Json buildings;
  for (auto& o : doc["objects"])
    if (o["name"] == "City")
      for (auto& part : o["children"])
        if (part["name"] == "Buildings") buildings = part;
  ASSERT_TRUE(buildings.contains("children"));
  size_t fronts = 0;
  std::set<std::string> models;
  for (auto& b : buildings["children"]) {
    // One component per building, a BoxCollider, and nothing but MeshRenderers on the parts below
    // it, so no part can add a collider of its own.
    ASSERT_EQ(b["components"].size(), 1u) << b["name"];
    EXPECT_EQ(b["components"][0]["type"], "BoxCollider") << b["name"];
    for (auto& part : b["children"]) {
      for (auto& c : part["components"])
        EXPECT_EQ(c["type"], "MeshRenderer") << b["name"] << "/" << part["name"];
      const std::string name = part["name"];
      if (name.rfind("Front", 0) != 0) continue;
      ++fronts;
      models.insert(part["components"][0]["model"].get<std::string>());
      const float x = part["position"][0], z = part["position"][2];
      const float yaw = part.contains("rotation") ? part["rotation"][1].get<float>() : 0.0f;
      // Turns the yaw into a direction in (x, z): 0 degrees gives (0, 1) and 90 gives (1, 0). A
      // front at x = 5, z = 0 with yaw 90 has a dot product of 5 and passes; with yaw 270 it has
      // -5 and faces into the building.
      const glm::vec2 facing{std::sin(glm::radians(yaw)), std::cos(glm::radians(yaw))};
      EXPECT_GT(glm::dot(facing, glm::vec2(x, z)), 0.0f) << b["name"] << "/" << name;
    }
  }
  // Without a minimum, a scene with hardly any fronts would pass the facing check almost untested.
  EXPECT_GT(fronts, 300u);
  EXPECT_EQ(models, (std::set<std::string>{"Entrance", "RollDoor", "ShopAwning", "ShopSign"}));
}

TEST(RoadNetwork, EveryLaneOfTheCityReachesEveryOtherAndBaysHangOffTheirLane) {
  DistrictMap map = DistrictMap::read(TextInput(kContent / "city" / "district.txt", "district.txt"));
  RoadNetwork roads(map);
  // The bay has to be added before toJson so that its node and edges are in the graph; the number
  // returned is its index among the nodes.
  int bay = roads.addBay(2, 10, citybuilder::Heading::East);
  citybuilder::Json g = roads.toJson();
  size_t n = g["nodes"].size();
  std::vector<std::vector<int>> out(n), in(n);
  for (const auto& e : g["edges"]) {
    out[e[0].get<size_t>()].push_back(e[1].get<int>());
    in[e[1].get<size_t>()].push_back(e[0].get<int>());
  }
  // Counts the nodes that can be reached from node 0. Each node is marked when it is first put on
  // the stack, so loops in the road graph end.
  auto reach = [&](const std::vector<std::vector<int>>& adj) {
    std::vector<char> seen(n, 0);
    std::vector<int> todo{0};
    seen[0] = 1;
    size_t count = 1;
    while (!todo.empty()) {
      int u = todo.back();
      todo.pop_back();
      for (int v : adj[static_cast<size_t>(u)])
        if (!seen[static_cast<size_t>(v)]) {
          seen[static_cast<size_t>(v)] = 1;
          ++count;
          todo.push_back(v);
        }
    }
    return count;
  };
  // Reaching all n nodes along the edges and all n against them means node 0 reaches each node and
  // each node reaches node 0, so there is a way between any two through node 0. One check alone
  // would miss a lane with no way back.
  EXPECT_EQ(reach(out), n);
  EXPECT_EQ(reach(in), n);
  // The bay: 4.75 m right of the road's centre line, between the ports of its square's lane.
  auto p = g["nodes"][static_cast<size_t>(bay)];
  glm::vec3 centre = map.centre(2, 10);
  EXPECT_NEAR(p[0].get<float>(), centre.x, 1e-3);
  EXPECT_NEAR(p[2].get<float>(), centre.z - RoadNetwork::kBay, 1e-3);
  EXPECT_EQ(in[static_cast<size_t>(bay)].size(), 1u);
  EXPECT_EQ(out[static_cast<size_t>(bay)].size(), 1u);
}

TEST(RoadNetwork, BlockLoopsNeverShareALanePoint) {
  // Cars of neighbouring loops would meet head on or at a crossing and wait for each other for good.
  DistrictMap map = DistrictMap::read(TextInput(kContent / "city" / "district.txt", "district.txt"));
  RoadNetwork roads(map);
  ASSERT_GT(roads.loops().size(), 20u);
  std::map<std::tuple<long, long>, int> owner;
  for (size_t i = 0; i < roads.loops().size(); ++i) {
    const auto& loop = roads.loops()[i];
    EXPECT_GT(loop.laneLength, 100.0f);
    for (const glm::vec3& p : loop.lane) {
      // Coordinates are rounded to 10 cm, so small float differences seldom hide a shared point: x
      // = 12.34 gives 123.
      auto key = std::make_tuple(std::lround(p.x * 10), std::lround(p.z * 10));
      // emplace keeps the first owner. A loop that comes back to its own point passes, since the
      // stored owner is the same.
      auto [it, fresh] = owner.emplace(key, static_cast<int>(i));
      EXPECT_TRUE(fresh || it->second == static_cast<int>(i))
          << "loops " << it->second << " and " << i << " share the lane point " << p.x << ", " << p.z;
    }
  }
}

namespace {

struct Box2 {
  glm::vec2 centre, axis;  // axis: unit, along the car
  float halfLong, halfWide;
};

// Separating axis test: two rectangles are apart exactly when a gap shows along one of the four
// directions of their sides. The comparison is strict, so boxes that just touch overlap. Two boxes
// in line with halfLong 1.2 and 2.0 are apart once their centres are more than 3.2 m from each
// other.
bool overlap(const Box2& a, const Box2& b) {
  glm::vec2 axes[4] = {a.axis, {-a.axis.y, a.axis.x}, b.axis, {-b.axis.y, b.axis.x}};
  for (glm::vec2 n : axes) {
    // Half the length of the box's shadow on n, which is right only while both axis and n are unit
    // vectors.
    auto reach = [&](const Box2& x) {
      glm::vec2 side{-x.axis.y, x.axis.x};
      return std::abs(glm::dot(x.axis, n)) * x.halfLong + std::abs(glm::dot(side, n)) * x.halfWide;
    };
    if (std::abs(glm::dot(b.centre - a.centre, n)) > reach(a) + reach(b)) return false;
  }
  return true;
}

// Poses every half metre along a closed path.
std::vector<std::pair<glm::vec2, glm::vec2>> along(const std::vector<glm::vec2>& pts) {
  std::vector<std::pair<glm::vec2, glm::vec2>> out;
  for (size_t i = 0; i < pts.size(); ++i) {
    glm::vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    float len = glm::length(b - a);
    glm::vec2 dir = (b - a) / len;
    // Distance starts afresh at each point: a stretch of 1.2 m gives poses at 0, 0.5 and 1.0 m. A
    // repeated point has length 0 and adds none, so its undefined dir is not used.
    for (float s = 0; s < len; s += 0.5f) out.push_back({a + dir * s, dir});
  }
  return out;
}

}  // namespace

TEST(LifeGenerator, NoPathCarWatchesTheLaneOfAnotherZonesCars) {
  // A zone's cars freeze where they are when the taxi leaves it: a car of another zone whose watch
  // volume reached one of them would wait for good.
  auto doc = citybuilder::Json::parse(CityBuilder::build(kContent), nullptr, true, true);
  citybuilder::Json life;
  for (auto& o : doc["objects"])
    if (o["name"] == "CityLife") life = o;
  std::map<std::string, std::vector<glm::vec2>> lanes;
  for (auto& group : life["children"])
    if (group["name"] == "Lanes")
      for (auto& lane : group["children"]) {
        auto& pts = lanes[lane["name"].get<std::string>()];
        for (auto& p : lane["children"])
          pts.push_back({p["position"][0].get<float>(), p["position"][2].get<float>()});
      }
  // Both maps are keyed by the car's full path, the form the zones list in spTraffic, so the two
  // can be matched.
  std::map<std::string, std::string> zoneOfCar, laneOfCar;
  for (auto& group : life["children"]) {
    if (group["name"] == "Zones")
      for (auto& z : group["children"])
        for (auto& car : z["components"][1]["spTraffic"]) zoneOfCar[car.get<std::string>()] = z["name"];
    if (group["name"] == "Cars")
      for (auto& car : group["children"]) {
        std::string path = car["components"][1]["path"];
        laneOfCar["/CityLife/Cars/" + car["name"].get<std::string>()] = path.substr(path.rfind('/') + 1);
      }
  }
  ASSERT_GT(laneOfCar.size(), 40u);
  for (const auto& [car, lane] : laneOfCar) {
    ASSERT_TRUE(zoneOfCar.count(car)) << car << " moves in no zone";
    for (const auto& [other, otherLane] : laneOfCar) {
      if (zoneOfCar[other] == zoneOfCar[car]) continue;
      auto watched = along(lanes[lane]);
      auto bodies = along(lanes[otherLane]);
      // Taking every second pose, about a metre apart, on both lanes leaves a quarter of the pairs
      // to test.
      for (size_t i = 0; i < watched.size(); i += 2)
        for (size_t j = 0; j < bodies.size(); j += 2) {
          // The watch box is centred 3.4 m ahead of the car and covers 2.2 to 4.6 m in front of
          // it; the body is 4 m long and 1.8 m wide.
          Box2 watch{watched[i].first + watched[i].second * 3.4f, watched[i].second, 1.2f, 0.9f};
          Box2 body{bodies[j].first, bodies[j].second, 2.0f, 0.9f};
          // A cheap way out before the full test. The half diagonals are 1.5 m and about 2.2 m, so
          // boxes with centres more than 3.7 m apart cannot meet, and the limit of 6 m skips no
          // overlap.
          if (glm::length(watch.centre - body.centre) > 6.0f) continue;
          ASSERT_FALSE(overlap(watch, body))
              << car << " (" << zoneOfCar[car] << ") would watch " << other << " (" << zoneOfCar[other]
              << ") at " << watch.centre.x << ", " << watch.centre.y;
        }
    }
  }
}

TEST(CityBuilder, TheSoundsRectanglesCoverEachKindOfGroundExactlyOnce) {
  const DistrictMap map =
      DistrictMap::read(TextInput(kContent / "city" / "district.txt", "content/city/district.txt"));
  const citybuilder::SoundscapeGenerator sounds(map);
  // The pattern leaves squares that rarely join up: row 0 takes columns 0 and 3 of each five, row
  // 1 takes columns 1 and 4. Rectangles that grow too far or miss single squares show up there.
  const std::function<bool(int, int)> kinds[] = {
      [&](int c, int r) { return map.at(c, r).kind == citybuilder::Ground::Park; },
      [&](int c, int r) { return map.isWater(c, r); },
      [&](int c, int r) { return (c * 7 + r * 3) % 5 < 2; },  // a ragged pattern
  };
  for (const auto& in : kinds) {
    std::vector<int> covered(static_cast<size_t>(map.width() * map.height()), 0);
    // Rectangles include their last row and column. Each square counts how often it is covered, so
    // an overlap leaves 2, a gap leaves 0, and a spill leaves 1 where 0 is expected.
    for (const auto& a : sounds.rectangles(in))
      for (int r = a.row0; r <= a.row1; ++r)
        for (int c = a.col0; c <= a.col1; ++c) ++covered[static_cast<size_t>(r * map.width() + c)];
    for (int r = 0; r < map.height(); ++r)
      for (int c = 0; c < map.width(); ++c)
        ASSERT_EQ(covered[static_cast<size_t>(r * map.width() + c)], in(c, r) ? 1 : 0)
            << DistrictMap::where(c, r);
  }
}
