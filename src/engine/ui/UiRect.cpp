/*
 * Turns anchors, pivot, offset and size into screen pixels by walking from the root object down to
 * the widget, each rectangle placed inside the one above it.
 */
#include "engine/ui/UiRect.h"

#include <vector>

#include "engine/core/Describe.h"
#include "engine/ui/UiCanvas.h"

namespace eng {

void UiRect::describe(Type<UiRect>& t) {
  t.field("anchorMin", &UiRect::anchorMin);
  t.field("anchorMax", &UiRect::anchorMax);
  t.field("offset", &UiRect::offset);
  t.field("size", &UiRect::size);
  t.field("pivot", &UiRect::pivot);
}

ScreenRect UiRect::place(const ScreenRect& parent, float scale) const {
  auto axis = [&](float start, float length, int i, float& outStart, float& outLength) {
    // With both anchors and the pivot at 0.5, size 200, scale 1 and a 1280 parent, the length is
    // 200 and the start 640 - 100 = 540. With anchors 0 and 1, size -40 leaves 1240, starting at
    // 20.
    outLength = (anchorMax[i] - anchorMin[i]) * length + size[i] * scale;
    float anchorAt = anchorMin[i] + (anchorMax[i] - anchorMin[i]) * pivot[i];
    float pivotAt = start + anchorAt * length + offset[i] * scale;
    outStart = pivotAt - pivot[i] * outLength;
  };
  ScreenRect r;
  axis(parent.x, parent.w, 0, r.x, r.w);
  axis(parent.y, parent.h, 1, r.y, r.h);
  return r;
}

ScreenRect UiRect::rectOf(const SceneObject& object, float screenWidth, float screenHeight) {
  std::vector<const SceneObject*> chain;
  for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->object());
  ScreenRect rect{0, 0, screenWidth, screenHeight};
  float scale = screenHeight / 720.0f;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // A canvas restarts from the full screen with its own scale, before a UiRect on the same
    // object is placed. Objects with neither pass the rectangle on unchanged.
    if (const UiCanvas* canvas = (*it)->getComponent<UiCanvas>()) {
      rect = {0, 0, screenWidth, screenHeight};
      scale = canvas->scaleFor(screenHeight);
    }
    if (const UiRect* r = (*it)->getComponent<UiRect>()) rect = r->place(rect, scale);
  }
  return rect;
}

ScreenRect UiRect::computeScreenRect(float screenWidth, float screenHeight) const {
  return rectOf(object(), screenWidth, screenHeight);
}

}  // namespace eng
