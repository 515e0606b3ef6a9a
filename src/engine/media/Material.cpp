/*
 * Reads material descriptions from JSON and gives access to the named numbers a material carries.
 * load() takes a file through SceneLoader::parse() and then fromJson(), which checks every key and
 * stops at the first bad one, so a misspelt key is an error rather than silently dropped. Both
 * report failure through `error`, and load() then returns null.
 */
#include "engine/media/Material.h"

#include <fstream>
#include <sstream>

#include "engine/core/Describe.h"
#include "engine/scene/SceneLoader.h"

namespace eng {

float Material::getFloat(std::string_view property, float fallback) const {
  auto it = floats.find(property);
  return it == floats.end() ? fallback : it->second;
}

// The map's transparent comparison lets find() take the view as it is; a std::string is built only
// when the property is new.
void Material::setFloat(std::string_view property, float value) {
  auto it = floats.find(property);
  if (it != floats.end())
    it->second = value;
  else
    floats.emplace(std::string(property), value);
}

bool Material::hasFloat(std::string_view property) const {
  return floats.find(property) != floats.end();
}

bool Material::fromJson(const json& j, Material& out, std::string& error) {
  if (!j.is_object()) {
    error = str("expected an object {\"color\", \"texture\", \"floats\", ...}, got ", describeJson(j));
    return false;
  }
  // Filled apart from `out`, which is replaced only once every key has passed: a failed read
  // leaves the caller's material as it was.
  Material m;
  for (auto& [key, value] : j.items()) {
    std::string e;
    if (key == "color") {
      e = readColor(value, m.color);
    } else if (key == "texture") {
      if (!value.is_string())
        e = str("expected a texture name, got ", describeJson(value));
      else
        m.texture = value.get<std::string>();
    } else if (key == "emissive" || key == "water") {
      if (!value.is_boolean())
        e = str("expected true or false, got ", describeJson(value));
      else
        (key == "water" ? m.water : m.emissive) = value.get<bool>();
    } else if (key == "facade") {
      // The order gives the stored number, position plus one: "panel" at index 2 becomes 3. Still
      // 0 after the loop means no match, which also covers a value that is not a string.
      static constexpr const char* kStyles[] = {"brick", "glass", "panel", "stucco"};
      m.facade = 0;
      for (int i = 0; i < 4; ++i)
        if (value.is_string() && value.get<std::string>() == kStyles[i]) m.facade = i + 1;
      if (!m.facade) e = str("expected brick, glass, panel or stucco, got ", describeJson(value));
    } else if (key == "floats") {
      if (!value.is_object()) {
        e = str("expected an object of named numbers, got ", describeJson(value));
      } else {
        for (auto& [prop, number] : value.items()) {
          float f = 0;
          if (std::string e = readNumber(number, f); !e.empty()) {
            error = str("floats.", prop, ": ", e);
            return false;
          }
          m.floats[prop] = f;
        }
      }
    } else {
      e = "unknown key";
    }
    if (!e.empty()) {
      error = str(key, ": ", e);
      return false;
    }
  }
  out = std::move(m);
  return true;
}

std::shared_ptr<const Material> Material::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot be opened";
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  json doc;
  if (!SceneLoader::parse(text.str(), doc, error)) return nullptr;
  auto m = std::make_shared<Material>();
  if (!fromJson(doc, *m, error)) return nullptr;
  // Set after fromJson(), which overwrites the whole material, name included.
  m->name = file.stem().string();
  return m;
}

}  // namespace eng
