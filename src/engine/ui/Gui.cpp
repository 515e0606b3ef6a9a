/*
 * Records labels in call order, copying the text the caller passes.
 */
#include "engine/ui/Gui.h"

namespace eng {

void Gui::label(const ScreenRect& rect, std::string_view text, const GuiStyle& style) {
  labels_.push_back(GuiLabel{rect, std::string(text), style});
}

}  // namespace eng
