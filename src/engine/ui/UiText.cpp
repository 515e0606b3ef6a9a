/*
 * Registers the text widget's four fields and its setText operation under string names for the
 * type description.
 */
#include "engine/ui/UiText.h"

#include "engine/core/Describe.h"

namespace eng {

void UiText::describe(Type<UiText>& t) {
  t.field("text", &UiText::text);
  t.field("color", &UiText::color);
  t.field("fontSize", &UiText::fontSize);
  t.field("alignment", &UiText::alignment);
  t.op("setText", &UiText::setText);
}

}  // namespace eng
