#include "engine/ui/UiButton.h"

#include "engine/core/Describe.h"
#include "engine/core/World.h"

namespace eng {

void UiButton::describe(Type<UiButton>& t) {
  t.field("interactable", &UiButton::interactable);
  t.field("label", &UiButton::label);
  t.field("bindings", &UiButton::bindings);
  t.op("setInteractable", &UiButton::setInteractable);
}

void UiButton::invokeBindings() {
  // A binding may change this button (its list, even its existence at the end of the frame): run a copy.
  const std::vector<Binding> list = bindings;
  for (const Binding& b : list) World::guard(this, str("binding ", b.describe()), [&] { b.invoke(); });
}

}  // namespace eng
