#pragma once
// RoadAhead: the route drawn on the road in the driving view, as pale chevrons lying on the ground a few
// metres ahead of the taxi and drifting along the way to go. They are only pictures: no colliders, no
// scene objects, nothing headless. A chevron starts beyond the stretch the taxi's own body hides from a
// chase camera, and one that something solid hides from the camera (a corner house, a bus) is left out.
#include <vector>

#include <glm/glm.hpp>

struct ImDrawList;

namespace eng {
class World;
class SceneObject;
}  // namespace eng

namespace client {

class RoadAhead {
 public:
  static constexpr float kFrom = 9.0f;     // metres along the route from the taxi to the first chevron
  static constexpr float kTo = 40.0f;      // and to the last
  static constexpr float kSpacing = 5.0f;  // between chevrons
  static constexpr float kDrift = 6.0f;    // metres per second the chevrons drift forward

  // `route`: the guide's points from the taxi to the stop; `eye`: the camera's place.
  static void draw(ImDrawList& list, eng::World& world, const glm::mat4& viewProj, glm::vec3 eye,
                   const eng::SceneObject& car, const std::vector<glm::vec3>& route, float width,
                   float height, float seconds);
};

}  // namespace client
