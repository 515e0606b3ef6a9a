/*
 * Sizes the banner first, then moves it from a top-centre start to the place its anchor asks for.
 */
#include "engine/ui/BannerRect.h"

#include <algorithm>

namespace eng {

ScreenRect BannerRect::of(const AdBannerState& b, float width, float height) {
  const float s = height / 720.0f;
  // On a 1920 x 1080 screen the scale is 1.5, so a 320 x 50 banner becomes 480 x 75. The cap at
  // the screen's width keeps x from going negative.
  const float w = b.width > 0 ? std::min(width, static_cast<float>(b.width) * s) : width;
  const float h = static_cast<float>(b.height > 0 ? b.height : 50) * s;
  float x = (width - w) * 0.5f, y = 0.0f;
  switch (b.anchor) {
    case BannerAnchor::Top:
    case BannerAnchor::Custom:
      break;
    case BannerAnchor::Bottom:
      y = height - h;
      break;
    case BannerAnchor::TopLeft:
      x = 0;
      break;
    case BannerAnchor::TopRight:
      x = width - w;
      break;
    case BannerAnchor::BottomLeft:
      x = 0;
      y = height - h;
      break;
    case BannerAnchor::BottomRight:
      x = width - w;
      y = height - h;
      break;
    case BannerAnchor::Center:
      y = (height - h) * 0.5f;
      break;
  }
  if (b.anchor == BannerAnchor::Custom) x = 0;
  return {x, y, w, h};
}

}  // namespace eng
