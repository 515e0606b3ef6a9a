/*
 * Describes the image's fields for scene files, and offers setTexture as an operation that changes
 * the picture by name.
 */
#include "engine/ui/UiImage.h"

#include "engine/core/Describe.h"

namespace eng {

void UiImage::describe(Type<UiImage>& t) {
  t.field("color", &UiImage::color);
  t.field("texture", &UiImage::texture);
  t.field("preserveAspect", &UiImage::preserveAspect);
  t.field("blocksPointer", &UiImage::blocksPointer);
  t.op("setTexture", &UiImage::setTexture);
}

}  // namespace eng
