#pragma once
// A square ring of roads for the navigation tests: four 8 m wide road boxes around a 52 m hole, their top
// at y = 0, corner centres at (+-30, 0, +-30).
#include <cmath>
#include <string>

#include <glm/glm.hpp>

namespace navtest {

inline std::string roadRing(const std::string& extraObjects = "", const std::string& settings = "") {
  std::string roads = R"(
    {"name": "Roads", "children": [
      {"name": "North", "position": [0, -0.25, 30], "components": [{"type": "NavigationSurface", "size": [68, 0.5, 8]}]},
      {"name": "South", "position": [0, -0.25, -30], "components": [{"type": "NavigationSurface", "size": [68, 0.5, 8]}]},
      {"name": "East", "position": [30, -0.25, 0], "components": [{"type": "NavigationSurface", "size": [8, 0.5, 68]}]},
      {"name": "West", "position": [-30, -0.25, 0], "components": [{"type": "NavigationSurface", "size": [8, 0.5, 68]}]}
    ]})";
  std::string doc = "{";
  if (!settings.empty()) doc += R"("settings": {"navigation": )" + settings + "}, ";
  doc += R"("objects": [)" + roads;
  if (!extraObjects.empty()) doc += ", " + extraObjects;
  return doc + "]}";
}

// Whether a point lies on the ring's road surface (horizontally).
inline bool onRing(glm::vec3 p) {
  float ax = std::abs(p.x), az = std::abs(p.z);
  return (ax >= 26.0f && ax <= 34.0f && az <= 34.0f) || (az >= 26.0f && az <= 34.0f && ax <= 34.0f);
}

inline float flatDistance(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

inline std::string agentObject(const std::string& name, glm::vec3 at, const std::string& fields = "") {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) +
         ", " + std::to_string(at.z) + R"(], "components": [{"type": "NavAgent")" +
         (fields.empty() ? "" : ", " + fields) + "}]}";
}

}  // namespace navtest
