#pragma once
// Reads scene files and object templates into staged scene objects. Everything is checked before anything
// goes live: unknown component types and fields, wrong value types, references that do not resolve or are
// ambiguous, missing assets, numbers past their field's range. A file that would make more than 200,000
// objects once its templates are placed is refused before anything is built. Each problem is one line:
//   FILE: /object/path: Component.field: what is wrong
//
// File shape:
//   {"settings": {...},                       optional, scene-wide values read by engine services
//    "objects": [ {"name": "Level", "tag": "Untagged", "active": true, "keepAcrossLoads": false,
//                  "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or {"quat": [x, y, z, w]},
//                  "scale": [x, y, z],
//                  "components": [ {"type": "BoxCollider", "enabled": true, "size": [1, 2, 3]} ],
//                  "children": [ ... ]},
//                 {"template": "Adsmanager", "name": "...", "position": ...}   a placed object template
//               ]}
// References are paths from the file's roots ("/Level/Positions/Pick1") or from the component's object
// ("./direction", "../p"); assets are named.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class World;
class SceneObject;

class SceneLoader {
 public:
  struct Result {
    std::vector<SceneObject*> roots;  // staged; empty when there were errors
    std::vector<std::string> errors;
    nlohmann::json settings = nlohmann::json::object();
    bool ok() const { return errors.empty(); }
  };

  static Result stageFile(World& world, const std::filesystem::path& file, const std::string& label,
                          SceneObject* parent = nullptr);
  static Result stageText(World& world, std::string_view text, const std::string& label,
                          SceneObject* parent = nullptr);
  static Result stageJson(World& world, const nlohmann::json& doc, const std::string& label,
                          SceneObject* parent = nullptr);

  // Every JSON text the game reads (content, controls.json, script literals) goes through parse: on
  // a syntax error, or nesting deeper than kMaxJsonDepth arrays and objects, it returns false with
  // "line L, column C: what". Comments are allowed unless `comments` is false.
  static constexpr int kMaxJsonDepth = 256;
  static bool parse(std::string_view text, nlohmann::json& out, std::string& error, bool comments = true);
};

}  // namespace eng
