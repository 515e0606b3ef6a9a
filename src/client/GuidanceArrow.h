#pragma once
// GuidanceArrow: the arrow at the top of the driving view that points to the job's next stop. It reads
// the scene and changes nothing: the stop is the marker ("p") of an active pick-up or drop-off point (an
// active object tagged "PickPoint" or "DropPoint" whose sibling "p" is active); with several, the one
// nearest the taxi. The arrow turns with the view: straight up means straight ahead of the camera.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ScreenRect.h"

struct ImDrawList;
struct ImFont;

namespace eng {
class World;
class SceneObject;
}  // namespace eng

namespace client {

class GuidanceArrow {
 public:
  struct Aim {
    glm::vec3 marker{0.0f};
    float distance = 0.0f;  // metres from the taxi, along the ground
    float bearing = 0.0f;   // radians from the view's heading, positive to the right
  };

  // The player's taxi: the first active vehicle tagged "Taxi", else the first active vehicle under player
  // control; null when there is none.
  static eng::SceneObject* playerCar(eng::World& world);
  // Where the arrow points now for the taxi `car`; nothing when no stop is active.
  static std::optional<Aim> aim(eng::World& world, const eng::SceneObject& car);

  // The level HUD object whose rectangle the arrow is drawn in.
  static constexpr const char* kSlotPath = "/Canvas/GameControls/Guidance";
  // Where the arrow goes on a screen without that object: centred at the top.
  static eng::ScreenRect defaultSlot(float width, float height);
  // Draws the arrow and the distance below it, centred at the top of `slot` (pixels); the drawing
  // scales with the slot's height, which a full drawing fills (kSlotHeight reference units).
  static constexpr float kSlotWidth = 120.0f, kSlotHeight = 118.0f;
  static void draw(ImDrawList& list, ImFont* font, const Aim& aim, const eng::ScreenRect& slot);
  // On the big map (drawn with `viewProj`): the route to the stop (the guide's points; empty: none), a
  // ring around the taxi and a pin on the stop, if any.
  static void drawOnMap(ImDrawList& list, const glm::mat4& viewProj, const eng::SceneObject& car,
                        const std::optional<Aim>& aim, const std::vector<glm::vec3>& route, float width,
                        float height, float seconds);
};

}  // namespace client
