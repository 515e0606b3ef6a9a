#pragma once
// Heading: the four ways along the map's grid. North is up the map (+z in the world), east is right (+x).
// The world's axes: +x right, +y up, +z forward; an object turned by yaw degrees about +y faces
// (sin yaw, 0, cos yaw), so north is yaw 0 and east is yaw 90.
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace citybuilder {

enum class Heading { North = 0, East = 1, South = 2, West = 3 };

inline constexpr Heading kHeadings[4] = {Heading::North, Heading::East, Heading::South, Heading::West};

inline Heading rightOf(Heading h) {
  return static_cast<Heading>((static_cast<int>(h) + 1) % 4);
}
inline Heading leftOf(Heading h) {
  return static_cast<Heading>((static_cast<int>(h) + 3) % 4);
}
inline Heading opposite(Heading h) {
  return static_cast<Heading>((static_cast<int>(h) + 2) % 4);
}

// Unit vector in the world's x-z plane.
inline glm::vec3 toVector(Heading h) {
  switch (h) {
    case Heading::North:
      return {0, 0, 1};
    case Heading::East:
      return {1, 0, 0};
    case Heading::South:
      return {0, 0, -1};
    case Heading::West:
      return {-1, 0, 0};
  }
  return {0, 0, 1};
}
inline float yawOf(Heading h) {
  return 90.0f * static_cast<float>(static_cast<int>(h));
}
// Map steps: a column grows to the east, a row to the south.
inline int columnStep(Heading h) {
  return h == Heading::East ? 1 : h == Heading::West ? -1 : 0;
}
inline int rowStep(Heading h) {
  return h == Heading::South ? 1 : h == Heading::North ? -1 : 0;
}

inline const char* nameOf(Heading h) {
  static const char* names[] = {"north", "east", "south", "west"};
  return names[static_cast<int>(h)];
}
inline std::optional<Heading> parseHeading(const std::string& w) {
  for (Heading h : kHeadings)
    if (w == nameOf(h)) return h;
  return std::nullopt;
}

}  // namespace citybuilder
