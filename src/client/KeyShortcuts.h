#pragma once
// KeyShortcuts: keys that press the level's own buttons, so that the keyboard and the screen always do the
// same thing. A shortcut finds its button by what the button does: the first button on screen that can
// be pressed now and whose bindings call one of the shortcut's operations, in the order given. The pause
// key presses "Resume" while the pause dialog shows it, else "GamePaused"; the map key "CloseBigMap",
// else "OpenBigMap". A scene needs nothing extra for this; a shortcut with no such button does nothing.
#include <array>
#include <span>
#include <string_view>

namespace eng {
class UiButton;
class UiSystem;
}  // namespace eng

namespace client {

class KeyShortcuts {
 public:
  static constexpr std::array<std::string_view, 2> kPause = {"Resume", "GamePaused"};
  static constexpr std::array<std::string_view, 2> kMap = {"CloseBigMap", "OpenBigMap"};

  // The button a shortcut would press now; null when none can be.
  static eng::UiButton* find(eng::UiSystem& ui, std::span<const std::string_view> operations);
  // Presses it as a click would. Returns whether a button was pressed.
  static bool press(eng::UiSystem& ui, std::span<const std::string_view> operations);
};

}  // namespace client
