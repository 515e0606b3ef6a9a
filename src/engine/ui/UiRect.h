#pragma once
// UiRect: where a widget sits inside its parent's rectangle. The parent rectangle is that of the nearest
// ancestor with a UiRect, or the whole screen for the objects right under a canvas; an object without a
// UiRect simply takes its parent's rectangle.
//
// All fractions count from the parent's top-left corner, x to the right and y downwards; lengths are in
// the canvas's reference units (1280 x 720), multiplied by the canvas scale (UiCanvas.h) on screen.
//   anchorMin, anchorMax  the anchor box, as fractions of the parent (equal: a point anchor)
//   size                  added to the anchor box: the widget's size for a point anchor, the margin for a
//                         stretched one (anchors (0,0)-(1,1) and size (0,0) fill the parent)
//   pivot                 the point of the widget, as a fraction of its own size, that is placed at
//   offset                this distance from the same fraction of the anchor box
// So, per axis:  width  = (anchorMax - anchorMin) * parent.w + size * scale
//                pivotX = parent.x + lerp(anchorMin, anchorMax, pivot) * parent.w + offset * scale
//                x      = pivotX - pivot * width
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/ScreenRect.h"

namespace eng {

template <class T>
class Type;

class UiRect : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 offset{0.0f, 0.0f};
  glm::vec2 size{100.0f, 100.0f};
  glm::vec2 pivot{0.5f, 0.5f};

  static void describe(Type<UiRect>& t);

  // This widget's rectangle in `parent`, `scale` pixels per reference unit.
  ScreenRect place(const ScreenRect& parent, float scale) const;
  // This widget's rectangle on a screen of the given size, through every rectangle above it.
  ScreenRect computeScreenRect(float screenWidth, float screenHeight) const;
  // The rectangle any object has on that screen (its own UiRect, else its parent's, else the screen).
  static ScreenRect rectOf(const SceneObject& object, float screenWidth, float screenHeight);
};

}  // namespace eng
