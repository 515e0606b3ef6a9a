#pragma once
// UiCanvas: the root of a widget tree. It covers the whole screen; the widgets below it are laid out in a
// reference space of referenceSize (1280 x 720) scaled to the window by its height ("match height"):
// scale = screen height / referenceSize.y. A wider window thus shows more reference units across, never
// fewer up and down. Canvases draw in scene order, a higher sortOrder on top; a disabled canvas hides its
// widgets.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class Type;

class UiCanvas : public Component {
 public:
  glm::vec2 referenceSize{1280.0f, 720.0f};
  int sortOrder = 0;

  static void describe(Type<UiCanvas>& t);

  // Pixels per reference unit on a screen `screenHeight` pixels high.
  float scaleFor(float screenHeight) const;
};

}  // namespace eng
