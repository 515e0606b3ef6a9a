/*
 * Finds the button for a list of operations and clicks it; a press succeeds only if a button
 * exists and the click reports ok.
 */
#include "client/KeyShortcuts.h"

#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"

namespace client {

eng::UiButton* KeyShortcuts::find(eng::UiSystem& ui, std::span<const std::string_view> operations) {
  return ui.buttonFor(operations);
}

bool KeyShortcuts::press(eng::UiSystem& ui, std::span<const std::string_view> operations) {
  eng::UiButton* b = find(ui, operations);
  return b && ui.click(*b).ok;
}

}  // namespace client
