/*
 * Picks one pressable button for a list of operation names and clicks it through the UI system, so
 * a press fails quietly when the search finds nothing.
 */
#include "client/KeyShortcuts.h"

#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"

namespace client {

eng::UiButton* KeyShortcuts::find(eng::UiSystem& ui, std::span<const std::string_view> operations) {
  const auto items = ui.layout();
  // Operations form the outer loop, so an earlier name wins wherever its button lies in the
  // layout.
  for (std::string_view op : operations)
    for (const auto& item : items) {
      if (!item.button || !ui.refusal(*item.button).empty()) continue;
      for (const eng::Binding& b : item.button->bindings)
        if (b.op == op) return item.button;
    }
  return nullptr;
}

bool KeyShortcuts::press(eng::UiSystem& ui, std::span<const std::string_view> operations) {
  eng::UiButton* b = find(ui, operations);
  return b && ui.click(*b).ok;
}

}  // namespace client
