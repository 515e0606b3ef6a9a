#pragma once
// SettingsScreen: the settings as the window shows them, over the menu or the pause dialog, while the
// scene's settings switch (game::SettingsMenu) is on: the music and effects volumes, the camera mode, the
// graphics quality, the steering sensitivity, the frame-rate readout and the controls, each key or pad
// button rebound by pressing it. Every change is stored at once and applies from the next frame; the
// controls are written to controls.json.
//
// Keys and pads: arrows and the d-pad move the focus (always drawn), Enter, Space and the pad's A press,
// Left and Right change a slider or a choice, and the back key (Escape, the pad's B) closes the screen
// through the game, as it closes any other screen. While a control waits for its new key, the next key
// or pad button is taken for it and Escape gives up.
#include <array>
#include <filesystem>
#include <optional>

#include <glm/glm.hpp>

union SDL_Event;

namespace eng {
class World;
}

namespace client {

class FontSet;
class PlayerControls;
struct ControlBindings;

class SettingsScreen {
 public:
  SettingsScreen(PlayerControls& controls, std::filesystem::path dataDir);

  // Whether the screen shows in `world` now.
  static bool shown(eng::World& world);

  // An input event while the screen shows; true when the screen took it (it must not reach the game).
  // `pointer` is where a pointer event happened, in drawable pixels.
  bool handle(const SDL_Event& event, eng::World& world, glm::vec2 pointer);
  // Once a frame before the world steps: the settings that live in the window (steering speed).
  void apply(eng::World& world);
  // Between ImGui::NewFrame and ImGui::Render.
  void draw(eng::World& world, const FontSet& fonts, float width, float height);

 private:
  void rebind(const ControlBindings& bindings);
  void release();

  PlayerControls& controls_;
  std::filesystem::path dataDir_;
  bool wasShown_ = false;
  std::optional<int> waitingKey_;  // the action whose new key the next key press gives
  std::optional<int> waitingPad_;  // the action whose new pad button the next pad button gives
  // Pad buttons held, for the navigation (A, d-pad up, down, left, right).
  std::array<bool, 5> pad_{};
};

}  // namespace client
