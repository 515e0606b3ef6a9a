#pragma once

namespace eng {

// Colour with components in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static constexpr Color rgba(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
};

}  // namespace eng
