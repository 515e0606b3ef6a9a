#pragma once
// UiPanel: a coloured backdrop (dialogs, bars). Like an image it catches the pointer unless blocksPointer
// is off, so a dialog's panel keeps the buttons behind it from being pressed with the pointer.
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace eng {

template <class T>
class Type;

class UiPanel : public Component {
 public:
  Color color = Color::rgba(1.0f, 1.0f, 1.0f, 0.4f);
  bool blocksPointer = true;

  static void describe(Type<UiPanel>& t);
};

}  // namespace eng
