#pragma once
// Material: how a surface looks (content/materials/NAME.json):
//   {"color": [r, g, b(, a)] or "#rrggbb",     base colour, default white
//    "texture": "asphalt",                     optional: content/textures/asphalt.png
//    "floats": {"_Rotation": 0},               named numbers the renderer or the sky reads
//    "emissive": false,                        drawn unlit, at full colour
//    "water": false,                           drawn with the water surface effect
//    "facade": "brick"}                        a wall with the window grid of that style drawn on it:
//                                              brick, glass, panel or stucco
// The asset read from the file never changes. Each scene works on its own copies (SceneMaterials), so a
// value set at run time (the sky's "_Rotation") starts again from the file in the next scene.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Color.h"

namespace eng {

class Material {
 public:
  static constexpr const char* kAssetKind = "material";

  std::string name;
  Color color;
  std::string texture;
  std::map<std::string, float, std::less<>> floats;
  bool emissive = false;
  bool water = false;
  int facade = 0;  // 0 none, 1 brick, 2 glass, 3 panel, 4 stucco (as ModelData::Facade)

  float getFloat(std::string_view property, float fallback = 0.0f) const;
  void setFloat(std::string_view property, float value);
  bool hasFloat(std::string_view property) const;

  // Reads a material description; on failure returns false with `error` naming the key.
  static bool fromJson(const nlohmann::json& j, Material& out, std::string& error);
  static std::shared_ptr<const Material> load(const std::filesystem::path& file, std::string& error);
};

}  // namespace eng
