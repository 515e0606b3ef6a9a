/*
 * Describes the canvas fields and derives the scale that widget layout multiplies sizes and
 * offsets by.
 */
#include "engine/ui/UiCanvas.h"

#include "engine/core/Describe.h"

namespace eng {

void UiCanvas::describe(Type<UiCanvas>& t) {
  t.field("referenceSize", &UiCanvas::referenceSize);
  t.field("sortOrder", &UiCanvas::sortOrder);
}

// 1080 pixels over a reference height of 720 gives 1.5; a height of zero or less gives 1.
float UiCanvas::scaleFor(float screenHeight) const {
  return referenceSize.y > 0 ? screenHeight / referenceSize.y : 1.0f;
}

}  // namespace eng
