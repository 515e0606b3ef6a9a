#pragma once
// WidgetPainter: draws the widget model (UiSystem::layout()) and the immediate-mode labels with ImGui
// draw lists, in draw order, at their screen rectangles.
//   panel    a filled box in its colour
//   image    its picture (content/textures/NAME.png) tinted by its colour, kept to its aspect when asked;
//            a plain box in its colour without a picture
//   slider   its track in its panel's colour (a dark bar without a panel) and its fill, from the left to
//            the value's fraction, in its image's colour (amber without an image)
//   button   its own panel or image, else a rounded amber button; lighter while the mouse is over it,
//            darker while held down, greyed when it cannot be pressed; its label when no text is on it
//   text     DejaVu Sans at the widget's size (scaled like every length), colour and alignment
#include "client/FontSet.h"

struct ImDrawList;

namespace eng {
class UiSystem;
class UiButton;
}  // namespace eng

namespace client {

class TextureCache;
class PointerRouter;

class WidgetPainter {
 public:
  WidgetPainter(const FontSet& fonts, TextureCache& textures) : fonts_(fonts), textures_(textures) {}

  // `hovered`: the button the mouse is over (null when none); `pointers` tells which buttons are held.
  void draw(ImDrawList& list, eng::UiSystem& ui, const eng::UiButton* hovered, const PointerRouter& pointers);
  void drawLabels(ImDrawList& list, const eng::UiSystem& ui);

 private:
  const FontSet& fonts_;
  TextureCache& textures_;
};

}  // namespace client
