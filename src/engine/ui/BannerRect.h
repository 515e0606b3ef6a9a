#pragma once
// BannerRect: where a banner ad sits on a screen of a given size, in pixels: at its anchor, its size
// scaled like the widgets (height / 720), a width of 0 spanning the screen, a missing height 50. The
// window draws banners there and the game keeps what matters out from under them.
#include "engine/platform/ads/AdTypes.h"
#include "engine/ui/ScreenRect.h"

namespace eng {

struct BannerRect {
  static ScreenRect of(const AdBannerState& banner, float width, float height);
};

}  // namespace eng
