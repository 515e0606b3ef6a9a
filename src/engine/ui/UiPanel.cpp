/*
 * Describes the backdrop's colour and pointer blocking for scene files.
 */
#include "engine/ui/UiPanel.h"

#include "engine/core/Describe.h"

namespace eng {

void UiPanel::describe(Type<UiPanel>& t) {
  t.field("color", &UiPanel::color);
  t.field("blocksPointer", &UiPanel::blocksPointer);
}

}  // namespace eng
