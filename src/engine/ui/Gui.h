#pragma once
// Gui: the immediate-mode pass. Each frame (step 9) the UI system hands a fresh Gui to the onGui(Gui&) of
// every started, enabled component on an active object; what they draw is recorded, in call order, and
// kept until the next frame's pass: the window draws it, tests read it (UiSystem::guiLabels()).
//
//   void FrameRateReadout::onGui(eng::Gui& gui) {
//     int h = eng::Screen::height() * 2 / 100;
//     gui.label({0, 0, float(eng::Screen::width()), float(h)}, text, {eng::TextAlignment::UpperLeft, h,
//     blue});
//   }
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/TextAlignment.h"

namespace eng {

struct GuiStyle {
  TextAlignment alignment = TextAlignment::UpperLeft;
  int fontSize = 0;  // pixels; 0: the window's default size
  Color color;
};

struct GuiLabel {
  ScreenRect rect;  // pixels
  std::string text;
  GuiStyle style;
};

class Gui {
 public:
  Gui(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {}
  // Fills `recycled` (emptied first) instead of a new list, so that a pass each frame keeps its memory.
  Gui(int screenWidth, int screenHeight, std::vector<GuiLabel> recycled)
      : width_(screenWidth), height_(screenHeight), labels_(std::move(recycled)) {
    labels_.clear();
  }

  void label(const ScreenRect& rect, std::string_view text, const GuiStyle& style = {});

  const std::vector<GuiLabel>& labels() const { return labels_; }
  std::vector<GuiLabel> takeLabels() { return std::move(labels_); }
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }

 private:
  int width_, height_;
  std::vector<GuiLabel> labels_;
};

}  // namespace eng
