#pragma once
// Screen: the window's size in pixels, for game code (1280 x 720 when headless unless a test sets it
// through UiSystem::setScreenSize).
namespace eng {

class Screen {
 public:
  static int width();
  static int height();
};

}  // namespace eng
