#pragma once
// UiButton: a pressable widget. A press runs `bindings` in order, each guarded (a failing one is logged
// and the next still runs). Presses come through the UI system (UiSystem::click, or the pointer through
// UiSystem::hitTest): only a visible, enabled, interactable button that no full-screen overlay covers can
// be pressed. A disabled or non-interactable button is still drawn.
#include <string>
#include <vector>

#include "engine/core/Binding.h"
#include "engine/core/Component.h"

namespace eng {

template <class T>
class Type;

class UiButton : public Component {
 public:
  bool interactable = true;
  std::string label;
  std::vector<Binding> bindings;

  static void describe(Type<UiButton>& t);

  void setInteractable(bool on) { interactable = on; }
  // Runs the bindings now, with no checks; the UI system calls this for an accepted press.
  void invokeBindings();
};

}  // namespace eng
