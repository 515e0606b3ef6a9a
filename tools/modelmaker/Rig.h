#pragma once
// Where the movable parts of the models sit, shared by the model maker (which builds each part round
// its joint) and the city builder (which places a scene object at each joint to draw and move it).
// Metres in the model's frame: origin on the ground, +y up, +z forward, +x right.
#include <glm/glm.hpp>

namespace rig {

// The person, 1.75 m tall; scene objects scale the whole figure for other heights.
inline constexpr glm::vec3 kTorso{0.0f, 0.94f, 0.0f};  // at the hips; the torso rises from here
inline constexpr glm::vec3 kNeck{0.0f, 1.47f, 0.0f};   // head and hair
inline constexpr glm::vec3 kShoulderL{-0.215f, 1.39f, 0.0f};
inline constexpr glm::vec3 kShoulderR{0.215f, 1.39f, 0.0f};
inline constexpr glm::vec3 kHipL{-0.095f, 0.92f, 0.0f};
inline constexpr glm::vec3 kHipR{0.095f, 0.92f, 0.0f};

// The traffic's body types: wheel centres (right front; the others mirror it) and body size.
struct CarFrame {
  const char* model;
  glm::vec3 wheel;  // x: half track, y: radius, z: front axle (the rear axle is at -z)
  glm::vec3 size;   // width, height, length
};
inline constexpr CarFrame kCars[] = {
    {"CarHatchback", {0.76f, 0.31f, 1.22f}, {1.72f, 1.48f, 3.9f}},
    {"CarSedan", {0.79f, 0.32f, 1.38f}, {1.78f, 1.42f, 4.4f}},
    {"CarSuv", {0.82f, 0.37f, 1.36f}, {1.86f, 1.72f, 4.4f}},
    {"CarVan", {0.82f, 0.34f, 1.5f}, {1.86f, 1.98f, 4.6f}},
    {"CarTruck", {0.84f, 0.38f, 1.55f}, {1.96f, 2.45f, 4.8f}},
};

}  // namespace rig
