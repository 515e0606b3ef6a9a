#pragma once
// UiText: a line (or block) of text in its rectangle. fontSize is in reference units (scaled with the
// canvas like every length); a disabled text is not drawn.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/TextAlignment.h"

namespace eng {

template <class T>
class Type;

class UiText : public Component {
 public:
  std::string text;
  Color color = Color::rgba(0.0f, 0.0f, 0.0f, 1.0f);
  int fontSize = 24;
  TextAlignment alignment = TextAlignment::UpperLeft;

  static void describe(Type<UiText>& t);

  void setText(const std::string& t) { text = t; }
};

}  // namespace eng
