#pragma once
// LevelContentRules: what `curbside check` asks of a level scene beyond the file format, so that every
// level can be played to its end:
//   - each level object's positions alternate pick-up and drop-off, starting with a pick-up;
//   - each position holds its point (tagged "PickPoint" or "DropPoint", with trigger volumes and the bus
//     stop) and the siblings "direction" and "p";
//   - each pick-up holds at least as many passengers as a taxi has seats;
//   - each level's customer message list has a non-empty message for each of its jobs;
//   - each taxi has three solid colliders tagged "Taxi" and its seat paths (a "sitpoint" trigger tagged
//     "SitPoint" with a door "Left" or "Right" as its first child and a "SitPos");
//   - each level has a start marker and a camera distance, and a weather and a time of day where the scene
//     has a LevelAtmosphere;
//   - the navigation mesh is one piece, and every spot is on a road reachable from its level's start.
// A scene without a LevelController is not a level scene and is left alone. Each problem is one line:
//   scenes/NAME.json: level N: /object/path: what is wrong
#include <string>
#include <vector>

namespace eng {
class World;
class SceneObject;
}  // namespace eng

namespace app {

class LevelContentRules {
 public:
  // Adds the rules to the content check (once, however often it is called).
  static void install();
  static std::vector<std::string> check(eng::World& world, const std::string& sceneName,
                                        const std::vector<eng::SceneObject*>& roots);
};

}  // namespace app
