#pragma once
// FontSet: DejaVu Sans in the ImGui font atlas at a few sizes, and text drawn in a rectangle at any size
// with the widgets' alignments, wrapped at word boundaries to the rectangle's width. Without the font
// file the set falls back to ImGui's built-in font (said once in the log).
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/TextAlignment.h"

struct ImDrawList;
struct ImFont;

namespace client {

class FontSet {
 public:
  static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // Adds the fonts to the current ImGui context's atlas (before its texture is built).
  void load();
  // The sharpest font for text `pixels` high.
  ImFont* pick(float pixels) const;

  // Draws `text` inside `rect`; lines that do not fit the width wrap, "\n" breaks a line. Text may run
  // past the rectangle's top and bottom (as widget text does) but is placed by the alignment.
  void draw(ImDrawList& list, std::string_view text, const eng::ScreenRect& rect, float pixels,
            const eng::Color& color, eng::TextAlignment alignment) const;

 private:
  std::vector<std::pair<float, ImFont*>> fonts_;
};

}  // namespace client
