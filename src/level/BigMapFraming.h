#pragma once
// BigMapFraming: fits the big map's camera (an orthographic camera looking straight down, north up the
// screen) to the playable area at whatever size the window has: every point of the area, with `margin`
// metres round it, lands on the part of the screen that no visible banner ad and no widget of
// `keepClear` covers. Widgets and banners in the upper half of the screen keep the band above their
// lower edge clear, those in the lower half the band below their upper edge.
//
// It sets the camera's orthographicSize and its object's x and z every frame it runs (the map is open
// while the game stands still, so it works from the frame's layout, not from time).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class SceneObject;
}  // namespace eng

namespace game {

class BigMapFraming : public eng::Component {
 public:
  glm::vec3 areaMin{-100.0f, 0.0f, -100.0f};  // the playable area's corners (x and z count)
  glm::vec3 areaMax{100.0f, 0.0f, 100.0f};
  float margin = 6.0f;
  std::vector<eng::Ref<eng::SceneObject>> keepClear;

  static void describe(eng::Type<BigMapFraming>& t);

  void update() override;

  // The screen band (top and bottom, in pixels) the area must fit in on a screen of that size.
  struct Band {
    float top = 0.0f, bottom = 0.0f;
  };
  Band clearBand(float width, float height) const;
};

}  // namespace game
