#pragma once
// A rectangle in screen pixels: origin at the top-left corner of the window, y growing downwards.
#include <glm/glm.hpp>

namespace eng {

struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;

  bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  bool operator==(const ScreenRect&) const = default;
};

}  // namespace eng
