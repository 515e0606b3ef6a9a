#pragma once
// PlayerControls: the keyboard, gamepads and the on-screen driving buttons, turned into the shared
// DrivingInput and into presses.
//
// Driving is read from the current key and button state every frame (never from key repeat): the
// throttle and reverse keys give full pedal, the steering keys turn the wheel through a SteeringRamp.
// A gamepad's right trigger is the throttle, its left trigger brake and reverse, its left stick steers
// (with a dead zone), a face button pulls the hand brake. Gamepads may come and go while the game runs.
// The shared input is written while any of these gives something and once more when they let go, so a
// script or the autopilot can drive while the player touches nothing.
//
// Presses: the back key presses Escape (the game's back key); the pause and map keys press the level's
// own buttons (KeyShortcuts.h); the camera and look-back keys press the game's camera keys
// (FollowCamera.h), which reach the game no other way; every other key reaches the game's input as itself.
//
// Menus: while a menu or dialog holds the focus (eng::UiFocus) the pad's d-pad is the arrow keys and its A
// is Enter; there is nothing to drive then, so A pulls no hand brake. A button taken for the menu stays
// the menu's until it is let go: the A that pressed "Resume" does not brake the taxi it resumed. While a
// full-screen ad or the review sheet covers the screen, the back key closes it and is not an Escape.
#include <array>
#include <memory>
#include <vector>

#include "client/ControlBindings.h"
#include "client/PointerRouter.h"
#include "client/SteeringRamp.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {
class World;
}

namespace client {

class PlayerControls {
 public:
  explicit PlayerControls(ControlBindings bindings);
  ~PlayerControls();
  PlayerControls(const PlayerControls&) = delete;
  PlayerControls& operator=(const PlayerControls&) = delete;

  const ControlBindings& bindings() const { return bindings_; }
  // New bindings (the settings screen), and how many times faster than the bindings' own times the
  // steering keys turn the wheel (the player's steering sensitivity). Both apply from the next frame.
  void setBindings(ControlBindings bindings);
  void setSteeringSpeed(float speed);

  // One SDL event (keys, gamepad buttons, gamepads plugged in or out).
  void handle(const SDL_Event& event, eng::World& world);
  // Once per frame before the world steps.
  void update(eng::World& world, float dt, const PointerRouter::Driving& pointer);
  // The fullscreen key went down since the last call.
  bool takeFullscreenToggle();
  // Whether the horn was pressed since the last call.
  bool takeHorn();
  // Everything let go (the window lost the keyboard).
  void releaseAll(eng::World& world);

 private:
  void action(ControlAction a, eng::World& world);
  // A pad button a menu uses (A, the d-pad); true when the menu took it.
  bool menuButton(int button, bool down, eng::World& world);

  ControlBindings bindings_;
  SteeringRamp ramp_;
  std::vector<_SDL_GameController*> pads_;
  float steeringSpeed_ = 1.0f;
  bool wrote_ = false;  // the last frame's write was not all zero
  bool fullscreenToggle_ = false;
  bool horn_ = false;
  // Pad buttons pressed for a menu and not yet let go (A, d-pad up, down, left, right).
  std::array<bool, 5> menuHeld_{};
};

}  // namespace client
