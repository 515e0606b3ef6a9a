#pragma once
// Minimap: the small map of the level HUD. It follows the taxi and turns with it, so the way the taxi
// faces is always up: the roads (painted once per scene into a picture, RoadImage.h, that each frame
// only moves and turns), the route to the next stop, the stop (held at the map's edge while it lies
// beyond it) and the taxi.
//
// It is drawn into the rectangle of the HUD object at kSlotPath, so the HUD's layout decides its place;
// a scene without that object has no minimap. Needs a current GL context for draw().
#include <vector>

#include <glm/glm.hpp>

#include "client/RoadImage.h"
#include "engine/ui/ScreenRect.h"

struct ImDrawList;

namespace eng {
class World;
}

namespace client {

class Minimap {
 public:
  static constexpr const char* kSlotPath = "/Canvas/GameControls/Minimap";
  // The ground the map shows across its width, and how far down the map the taxi sits (more of the
  // road ahead shows than behind).
  static constexpr float kMetresAcross = 190.0f;
  static constexpr float kTaxiDown = 0.64f;

  // The map's view of the ground: the taxi at `centre` (pixels), its heading up.
  struct View {
    glm::vec2 centre{0.0f};
    float pixelsPerMetre = 1.0f;
    glm::vec3 taxi{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};  // unit, on the ground

    static View fit(const eng::ScreenRect& slot, glm::vec3 taxi, glm::vec3 heading);
    glm::vec2 toScreen(glm::vec3 p) const;
    // The point of the ground (at the taxi's height) under a pixel.
    glm::vec3 toGround(glm::vec2 pixel) const;
  };

  Minimap() = default;
  ~Minimap();
  Minimap(const Minimap&) = delete;
  Minimap& operator=(const Minimap&) = delete;

  // Forget the roads of the last scene; the next draw paints the new scene's.
  void sceneChanged();
  // `route`: the guide's points from the taxi to the stop (empty: none); `stop`: where it ends.
  void draw(ImDrawList& list, eng::World& world, glm::vec3 taxi, glm::vec3 heading,
            const std::vector<glm::vec3>& route, const glm::vec3* stop, const eng::ScreenRect& slot);

 private:
  void paint(eng::World& world);

  bool painted_ = false;
  RoadImage image_;
  unsigned int texture_ = 0;
};

}  // namespace client
