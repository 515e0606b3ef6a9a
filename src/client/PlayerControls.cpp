/*
 * Turns device input into game input along two paths. handle() takes SDL events as they come and
 * passes on presses and releases, while update() reads the held state once a frame and writes the
 * driving values. They meet in menuHeld_: handle() marks the pad buttons a menu took, and update()
 * leaves those out of the hand brake. Horn and fullscreen presses wait in flags until the take
 * functions collect them.
 */
#include "client/PlayerControls.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "client/KeyShortcuts.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/physics/DrivingInput.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiSystem.h"
#include "level/FollowCamera.h"

namespace client {

namespace {

std::optional<eng::Key> keyOf(SDL_Scancode s) {
  // Letters, digits 1 to 9 and F1 to F12 are consecutive in SDL and are mapped by their offset, so
  // eng::Key must keep the same order within these runs. SDL puts 0 after 9, so it is a case of
  // its own.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<eng::Key>(static_cast<int>(eng::Key::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<eng::Key>(static_cast<int>(eng::Key::Num1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<eng::Key>(static_cast<int>(eng::Key::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    case SDL_SCANCODE_0:
      return eng::Key::Num0;
    case SDL_SCANCODE_ESCAPE:
      return eng::Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return eng::Key::Enter;
    case SDL_SCANCODE_SPACE:
      return eng::Key::Space;
    case SDL_SCANCODE_TAB:
      return eng::Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return eng::Key::Backspace;
    case SDL_SCANCODE_UP:
      return eng::Key::Up;
    case SDL_SCANCODE_DOWN:
      return eng::Key::Down;
    case SDL_SCANCODE_LEFT:
      return eng::Key::Left;
    case SDL_SCANCODE_RIGHT:
      return eng::Key::Right;
    default:
      return std::nullopt;
  }
}

// SDL reports a trigger as 0 to 32767, so half a pull gives about 0.5.
float trigger(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f, 0.0f, 1.0f);
}

// The stick's travel outside the dead zone, stretched back to -1..1 so that steering starts from zero.
float stick(SDL_GameController* pad, float deadZone) {
  // Full left reads -32768, which without the clamp would come out slightly beyond -1.
  const float x = std::clamp(
      static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f, -1.0f, 1.0f);
  if (std::fabs(x) <= deadZone) return 0.0f;
  // With a dead zone of 0.2, a stick at -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and so -0.5.
  return std::copysign((std::fabs(x) - deadZone) / (1.0f - deadZone), x);
}

// The pad buttons a menu reads, in the order of PlayerControls::menuHeld_, and the keys they stand for.
constexpr std::array<std::pair<SDL_GameControllerButton, eng::Key>, 5> kMenuButtons = {{
    {SDL_CONTROLLER_BUTTON_A, eng::Key::Enter},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, eng::Key::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, eng::Key::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, eng::Key::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, eng::Key::Right},
}};

// The actions a key press sets off (the rest drive, and are read from the held keys).
constexpr std::array<ControlAction, 7> kPressActions = {
    ControlAction::Back, ControlAction::Pause,  ControlAction::Map,     ControlAction::Fullscreen,
    ControlAction::Horn, ControlAction::Camera, ControlAction::LookBack};

// The game's camera keys reach it only through the camera actions, never as the keys themselves.
bool cameraKey(eng::Key k) {
  return k == game::FollowCamera::kCycleKey || k == game::FollowCamera::kLookBackKey;
}

// Lets go of the camera keys whose actions `bound` says the released key or button carried.
template <class Bound>
void releaseCameraKeys(const Bound& bound, eng::World& world) {
  if (bound(ControlAction::Camera)) world.input().release(game::FollowCamera::kCycleKey);
  if (bound(ControlAction::LookBack)) world.input().release(game::FollowCamera::kLookBackKey);
}

bool menuFocused(eng::World& world) {
  const auto* focus = world.findSystem<eng::UiFocus>();
  return focus && focus->focused();
}

// Closes a full-screen ad or the review sheet, as a phone's back button does; false when none is up.
bool closeCover(eng::World& world) {
  auto* sim = world.findSystem<eng::AdSimulation>();
  if (!sim) return false;
  // The ad is tried before the review sheet, and one call closes only one of them.
  if (sim->cover()) {
    sim->closeCover();
    return true;
  }
  if (sim->reviewOverlay()) {
    sim->closeReview();
    return true;
  }
  return false;
}

}  // namespace

// bindings_ is declared before ramp_ and so is filled first. The ramp has to read the member,
// because the parameter has been moved from by then.
PlayerControls::PlayerControls(ControlBindings bindings)
    : bindings_(std::move(bindings)), ramp_(bindings_.steeringSeconds, bindings_.centeringSeconds) {}

// Replaces the ramp, so a turn it was holding is dropped. At steering speed 2, a steering time of
// 0.4 s becomes 0.2 s.
void PlayerControls::setBindings(ControlBindings bindings) {
  bindings_ = std::move(bindings);
  ramp_ =
      SteeringRamp(bindings_.steeringSeconds / steeringSpeed_, bindings_.centeringSeconds / steeringSpeed_);
}

void PlayerControls::setSteeringSpeed(float speed) {
  // Written as a negated test so that NaN is refused along with zero and negative speeds, all of
  // which would spoil the division in setBindings().
  if (!(speed > 0.0f) || speed == steeringSpeed_) return;
  steeringSpeed_ = speed;
  setBindings(std::move(bindings_));
}

PlayerControls::~PlayerControls() {
  for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
}

// Back, Camera and LookBack leave a key pressed, which handle() must release when the key or
// button comes up. Pause and Map click a button and need no release.
void PlayerControls::action(ControlAction a, eng::World& world) {
  auto* ui = world.findSystem<eng::UiSystem>();
  switch (a) {
    case ControlAction::Back:
      if (!closeCover(world)) world.input().press(eng::Key::Escape);
      break;
    case ControlAction::Pause:
      if (ui) KeyShortcuts::press(*ui, KeyShortcuts::kPause);
      break;
    case ControlAction::Map:
      if (ui) KeyShortcuts::press(*ui, KeyShortcuts::kMap);
      break;
    case ControlAction::Fullscreen:
      fullscreenToggle_ = true;
      break;
    case ControlAction::Horn:
      horn_ = true;
      break;
    case ControlAction::Camera:
      world.input().press(game::FollowCamera::kCycleKey);
      break;
    case ControlAction::LookBack:
      world.input().press(game::FollowCamera::kLookBackKey);
      break;
    default:
      break;  // driving is read from the held state in update()
  }
}

void PlayerControls::handle(const SDL_Event& e, eng::World& world) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      // A held key repeats its key-down; without this, holding the pause key would go on pressing
      // pause and resume in turn.
      if (e.key.repeat) return;
      const SDL_Scancode s = e.key.keysym.scancode;
      // The back key over an ad closes the ad and nothing else (no pause dialog left behind it).
      if (bindings_.keyBound(ControlAction::Back, s) && closeCover(world)) break;
      // The key goes to the game as itself first, then sets off each action bound to it, so one
      // key can do both.
      if (auto k = keyOf(s); k && !cameraKey(*k)) world.input().press(*k);
      for (ControlAction a : kPressActions)
        if (bindings_.keyBound(a, s)) action(a, world);
      break;
    }
    case SDL_KEYUP:
      if (auto k = keyOf(e.key.keysym.scancode); k && !cameraKey(*k)) world.input().release(*k);
      releaseCameraKeys([&](ControlAction a) { return bindings_.keyBound(a, e.key.keysym.scancode); }, world);
      // Back presses Escape whatever key it is bound to, so letting go of that key lets go of Escape:
      // otherwise Escape stays held and the next Back is no key-down at all.
      if (bindings_.keyBound(ControlAction::Back, e.key.keysym.scancode))
        world.input().release(eng::Key::Escape);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // On arrival `which` is a device index, as SDL_GameControllerOpen expects; on removal it is
      // an instance id, so the removal below compares instance ids.
      if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) {
        pads_.push_back(p);
        const char* name = SDL_GameControllerName(p);
        eng::Log::info(eng::str("gamepad connected: ", name ? name : "unnamed"));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = pads_.begin(); it != pads_.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          // Erasing invalidates the iterator, so the loop has to end here.
          pads_.erase(it);
          eng::Log::info("gamepad disconnected");
          break;
        }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      // The menu is asked first: a button it takes sets off no action bound to the same button.
      if (menuButton(e.cbutton.button, true, world)) break;
      // Goes through the driving actions too, which action() ignores.
      for (int i = 0; i < kControlActionCount; ++i)
        if (bindings_.padButtons[static_cast<size_t>(i)] == e.cbutton.button)
          action(static_cast<ControlAction>(i), world);
      break;
    case SDL_CONTROLLERBUTTONUP:
      // The result is left unused, so the releases below run whether or not the menu had the
      // button.
      menuButton(e.cbutton.button, false, world);
      releaseCameraKeys(
          [&](ControlAction a) { return bindings_.padButtons[static_cast<int>(a)] == e.cbutton.button; },
          world);
      if (bindings_.padButtons[static_cast<int>(ControlAction::Back)] == e.cbutton.button)
        world.input().release(eng::Key::Escape);
      break;
    default:
      break;
  }
}

// A press needs a focused menu, but a release needs only the mark in menuHeld_. If A presses Enter
// and that closes the dialog, letting go of A finds no focus yet still releases Enter.
bool PlayerControls::menuButton(int button, bool down, eng::World& world) {
  for (size_t i = 0; i < kMenuButtons.size(); ++i) {
    if (kMenuButtons[i].first != button) continue;
    if (!down) {
      // The button went down outside a menu, so its release is not the menu's either, even if one
      // has opened since.
      if (!menuHeld_[i]) return false;
      menuHeld_[i] = false;
      world.input().release(kMenuButtons[i].second);
      return true;
    }
    if (!menuFocused(world)) return false;
    menuHeld_[i] = true;
    world.input().press(kMenuButtons[i].second);
    return true;
  }
  return false;
}

// Merges the sources: a held pedal key gives 1 and otherwise the on-screen value counts, then each
// pad can raise the result but not lower it.
void PlayerControls::update(eng::World&, float dt, const PointerRouter::Driving& pointer) {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  auto held = [&](ControlAction a) {
    // Codes outside SDL's key table, negative ones included, count as not held.
    for (int code : bindings_.keys[static_cast<int>(a)])
      if (code >= 0 && code < count && keys[code]) return true;
    return false;
  };
  float throttle = held(ControlAction::Throttle) ? 1.0f : pointer.throttle;
  float reverse = held(ControlAction::Reverse) ? 1.0f : pointer.reverse;
  bool handBrake = held(ControlAction::HandBrake) || pointer.handBrake;
  const int keySteer = (held(ControlAction::Right) ? 1 : 0) - (held(ControlAction::Left) ? 1 : 0);
  // Left and right keys held together cancel to 0, which lets the on-screen buttons steer. The
  // ramp is updated even with no input, since it also needs time to return to the centre.
  float steering = ramp_.update(keySteer != 0 ? keySteer : pointer.steer, dt);
  int brakeButton = bindings_.padButtons[static_cast<int>(ControlAction::HandBrake)];
  // Only the local copy is cleared, so the button brakes again once it has been let go and pressed
  // anew.
  for (size_t i = 0; i < kMenuButtons.size(); ++i)
    if (menuHeld_[i] && kMenuButtons[i].first == brakeButton) brakeButton = -1;
  for (SDL_GameController* p : pads_) {
    throttle = std::max(throttle, trigger(p, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    reverse = std::max(reverse, trigger(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    // The larger deflection wins, and the stick skips the ramp: with the ramp at -0.3, a stick at
    // 0.5 gives 0.5, while one at 0.2 leaves -0.3.
    if (const float s = stick(p, bindings_.stickDeadZone); s != 0.0f && std::fabs(s) > std::fabs(steering))
      steering = s;
    if (brakeButton >= 0 &&
        SDL_GameControllerGetButton(p, static_cast<SDL_GameControllerButton>(brakeButton)))
      handBrake = true;
  }
  const bool any = throttle > 0 || reverse > 0 || steering != 0 || handBrake;
  // After the last input ends, wrote_ is still true, so zeros are written once and wrote_ turns
  // false; from the next frame on the shared input is left alone. A wheel still returning to the
  // centre counts as input until it reaches 0.
  if (!any && !wrote_) return;
  eng::DrivingInput& in = eng::DrivingInput::shared();
  in.throttle = throttle;
  in.reverse = reverse;
  in.steering = std::clamp(steering, -1.0f, 1.0f);
  in.handBrake = handBrake;
  wrote_ = any;
}

// Reading clears the flag, so several presses between two calls count as one.
bool PlayerControls::takeHorn() {
  bool h = horn_;
  horn_ = false;
  return h;
}

bool PlayerControls::takeFullscreenToggle() {
  bool t = fullscreenToggle_;
  fullscreenToggle_ = false;
  return t;
}

void PlayerControls::releaseAll(eng::World& world) {
  // Without the reset, the wheel would still be turned when the window gets the keyboard back.
  ramp_.reset();
  // Forgets the menu's buttons as well, so a pad button that is still down no longer counts as the
  // menu's.
  menuHeld_.fill(false);
  // Relies on F12 being the last key of the enum; a key added after it would stay held.
  for (int k = 0; k <= static_cast<int>(eng::Key::F12); ++k) world.input().release(static_cast<eng::Key>(k));
}

}  // namespace client
