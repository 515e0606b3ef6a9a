#pragma once
// UiImage: a picture (content/textures/NAME.png, named here) tinted by `color`, or a plain coloured box
// without a texture. preserveAspect fits the picture inside the rectangle without stretching it. An image
// catches the pointer (what lies below it cannot be pressed) unless blocksPointer is off; a disabled image
// is not drawn and catches nothing.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace eng {

template <class T>
class Type;

class UiImage : public Component {
 public:
  Color color;
  std::string texture;
  bool preserveAspect = false;
  bool blocksPointer = true;

  static void describe(Type<UiImage>& t);

  void setTexture(const std::string& name) { texture = name; }
};

}  // namespace eng
