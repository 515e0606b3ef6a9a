#pragma once
// ControlBindings: which keys and gamepad buttons do what, from controls.json in the data folder.
//
//   {"keys": {"throttle": ["Up", "W"], "reverse": ["Down", "S"], "left": ["Left", "A"],
//             "right": ["Right", "D"], "handBrake": ["Space"], "back": ["Escape"], "pause": ["P"],
//             "map": ["M"], "fullscreen": ["F11"], "horn": ["H"], "camera": ["C"], "lookBack": ["B"]},
//    "gamepad": {"handBrake": "a", "back": "b", "pause": "start", "map": "y", "horn": "x",
//                "camera": "rightshoulder", "lookBack": "leftshoulder"},
//    "steeringSeconds": 0.3, "centeringSeconds": 0.15, "stickDeadZone": 0.15}
//
// Key names are SDL's key names ("Up", "Left Shift", "Keypad 8"); gamepad buttons are SDL's controller
// button names ("a", "b", "x", "y", "back", "start", "leftshoulder" ...). An entry left out keeps its
// default; an empty list unbinds the action. The first run writes the defaults; a broken file is reported
// in one line (file, place, what is wrong) and the defaults are used for the whole run.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client {

enum class ControlAction {
  Throttle,
  Reverse,
  Left,
  Right,
  HandBrake,
  Back,
  Pause,
  Map,
  Fullscreen,
  Horn,
  Camera,    // the next camera mode
  LookBack,  // held: the camera looks behind the taxi
};
inline constexpr int kControlActionCount = 12;

struct ControlBindings {
  // Key scancodes per action (SDL_Scancode values).
  std::array<std::vector<int>, kControlActionCount> keys;
  // One gamepad button per action (SDL_GameControllerButton values); -1 when none.
  std::array<int, kControlActionCount> padButtons;
  float steeringSeconds = 0.3f;    // from the centre to full lock while a steering key is held
  float centeringSeconds = 0.15f;  // from full lock back to the centre once it is let go
  float stickDeadZone = 0.15f;     // of the left stick, as a fraction of its travel

  static ControlBindings defaults();
  // The name scene data and the file use: "throttle", "handBrake" ...
  static const char* actionName(ControlAction action);

  // Reads a controls file. On a problem returns nullopt with `error` saying where and what.
  static std::optional<ControlBindings> parse(std::string_view text, std::string& error);
  // The file text of these bindings.
  std::string toJson() const;

  // Reads DIR/controls.json, writing the defaults there when it does not exist. A file that cannot be
  // read or is broken gives one log line and the defaults.
  static ControlBindings loadFrom(const std::filesystem::path& dataDir);

  // Writes DIR/controls.json through a temporary file renamed over it, so a crash never leaves half a
  // file. On failure returns false with `error` naming the file and the reason.
  bool saveTo(const std::filesystem::path& dataDir, std::string& error) const;
  // Whether a gamepad button can be bound to the action (the sticks and triggers drive).
  static bool padAction(ControlAction action);

  bool keyBound(ControlAction action, int scancode) const;
  // The names of an action's keys and of its gamepad button ("" when none), as the file gives them.
  std::vector<std::string> keyNames(ControlAction action) const;
  std::string padButtonName(ControlAction action) const;
};

}  // namespace client
