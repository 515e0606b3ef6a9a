// A gamepad plugged in while the game runs drives the taxi: the right trigger is the throttle, the left
// trigger brake and reverse, the left stick steers past its dead zone, a face button pulls the hand
// brake; pulled out, it lets go. Driving buttons held by the pointer feed the same inputs. While a menu
// holds the focus the d-pad moves it and A presses, and A brakes nothing; over an ad the back key closes
// the ad.
#include "client/PlayerControls.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/physics/DrivingInput.h"
#include "engine/platform/ads/AdTestWorld.h"
#include "engine/platform/ads/AdmobNetwork.h"
#include "support/TestWorld.h"

namespace {

// A dialog over the whole screen with two buttons, one above the other: the lower one closes the dialog.
constexpr const char* kDialog = R"({"objects": [
  {"name": "Pressed", "active": false}, {"name": "Wrong", "active": false},
  {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "Dialog", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "UiPanel"}],
     "children": [
      {"name": "First", "components": [{"type": "UiRect", "offset": [0, -100], "size": [300, 60]},
        {"type": "UiButton", "bindings": [
          {"target": "/Wrong", "component": "SceneObject", "op": "setActive", "arg": true}]}]},
      {"name": "Second", "components": [{"type": "UiRect", "offset": [0, 100], "size": [300, 60]},
        {"type": "UiButton", "bindings": [
          {"target": "/Pressed", "component": "SceneObject", "op": "setActive", "arg": true},
          {"target": "/Canvas/Dialog", "component": "SceneObject", "op": "setActive", "arg": false}]}]}]}]}]})";

class PlayerControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::DrivingInput::shared().reset();
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "no SDL game controllers: " << SDL_GetError();
    w.load(R"({"objects": []})");
  }
  void TearDown() override {
    eng::DrivingInput::shared().reset();
    SDL_Quit();
  }
  // Delivers SDL's pending events to the controls and runs one frame of them.
  void frame(client::PlayerControls& controls, client::PointerRouter::Driving pointer = {}) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) controls.handle(e, w.world());
    controls.update(w.world(), 1.0f / 60.0f, pointer);
  }

  // A virtual gamepad, plugged in and seen by the controls.
  SDL_Joystick* plugIn(client::PlayerControls& controls) {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device_ < 0) return nullptr;
    SDL_Joystick* stick = SDL_JoystickOpen(device_);
    frame(controls);
    return stick;
  }
  // A pad button pressed or let go, then a frame of the controls and of the world.
  void button(client::PlayerControls& controls, SDL_Joystick* stick, SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    frame(controls);
    w.frames(1);
  }

  test::TestWorld w;
  int device_ = -1;
};

TEST_F(PlayerControlsTest, AGamepadPluggedInDrivesAndLetsGoWhenPulledOut) {
  client::PlayerControls controls(client::ControlBindings::defaults());
  SDL_Joystick* stick = plugIn(controls);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  EXPECT_TRUE(w.logged("gamepad connected"));

  // A virtual pad's triggers travel the joystick's full range: -32768 is released.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  auto& in = eng::DrivingInput::shared();
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
  frame(controls);
  EXPECT_FLOAT_EQ(in.throttle, 1.0f);
  EXPECT_EQ(in.steering, 0.0f);

  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);  // half way
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  frame(controls);
  EXPECT_EQ(in.throttle, 0.0f);
  EXPECT_NEAR(in.reverse, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(in.steering, -1.0f);  // the stick's full travel, not a ramp
  EXPECT_TRUE(in.handBrake);

  SDL_JoystickClose(stick);
  ASSERT_EQ(SDL_JoystickDetachVirtual(device_), 0);
  frame(controls);
  EXPECT_TRUE(w.logged("gamepad disconnected"));
  EXPECT_EQ(in.reverse, 0.0f);
  EXPECT_EQ(in.steering, 0.0f);
  EXPECT_FALSE(in.handBrake);
}

// The pad's Back button is the Escape key: each press is a new key-down, so it can close what it opened.
TEST_F(PlayerControlsTest, EveryPressOfThePadsBackButtonIsAnEscape) {
  client::PlayerControls controls(client::ControlBindings::defaults());
  SDL_Joystick* stick = plugIn(controls);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  const auto back = static_cast<SDL_GameControllerButton>(
      client::ControlBindings::defaults().padButtons[static_cast<int>(client::ControlAction::Back)]);
  ASSERT_GE(back, 0);
  for (int press = 0; press < 2; ++press) {
    button(controls, stick, back, true);
    EXPECT_TRUE(w->input().keyDown(eng::Key::Escape)) << "press " << press;
    button(controls, stick, back, false);
    EXPECT_FALSE(w->input().keyHeld(eng::Key::Escape)) << "press " << press;
  }
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device_);
}

TEST_F(PlayerControlsTest, ThePadsDpadAndAWorkAMenuAndAOnlyBrakesWhenNoMenuHasTheFocus) {
  w.load(kDialog);
  client::PlayerControls controls(client::ControlBindings::defaults());
  ASSERT_EQ(controls.bindings().padButtons[static_cast<int>(client::ControlAction::HandBrake)],
            SDL_CONTROLLER_BUTTON_A);  // the clash this is about
  SDL_Joystick* stick = plugIn(controls);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  w.frames(1);  // the dialog takes the focus on its first button
  auto& in = eng::DrivingInput::shared();

  button(controls, stick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  button(controls, stick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  button(controls, stick, SDL_CONTROLLER_BUTTON_A, true);
  w.frames(1);  // a press lands in the frame after the focus saw it
  EXPECT_TRUE(w.object("/Pressed").activeSelf());
  EXPECT_FALSE(w.object("/Wrong").activeSelf());
  EXPECT_FALSE(w.object("/Canvas/Dialog").activeSelf());
  EXPECT_FALSE(in.handBrake);

  // The dialog is gone and A is still held: it was the menu's press, not a pull on the hand brake.
  frame(controls);
  EXPECT_FALSE(in.handBrake);
  button(controls, stick, SDL_CONTROLLER_BUTTON_A, false);

  // With no menu on show, A is the hand brake and the d-pad presses nothing.
  button(controls, stick, SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(in.handBrake);
  EXPECT_FALSE(w->input().keyHeld(eng::Key::Enter));
  button(controls, stick, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_FALSE(w->input().keyHeld(eng::Key::Up));
  // Brought back while A brakes, the dialog does not take that held A as a press.
  w.object("/Canvas/Dialog").setActive(true);
  w.frames(2);
  EXPECT_FALSE(w.object("/Wrong").activeSelf());
  button(controls, stick, SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_FALSE(in.handBrake);

  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device_);
}

TEST_F(PlayerControlsTest, HeldDrivingButtonsDriveAndOtherDriversAreLeftAloneOnceLetGo) {
  client::PlayerControls controls(client::ControlBindings::defaults());
  auto& in = eng::DrivingInput::shared();
  client::PointerRouter::Driving held;
  held.throttle = 1.0f;
  held.steer = 1;
  frame(controls, held);
  EXPECT_EQ(in.throttle, 1.0f);
  EXPECT_GT(in.steering, 0.0f);  // turning in, not at full lock at once
  EXPECT_LT(in.steering, 0.2f);
  frame(controls);  // let go: the controls write their release once
  EXPECT_EQ(in.throttle, 0.0f);
  // After that a script or the autopilot may drive: the controls do not write zeros over it.
  in.throttle = 0.7f;
  frame(controls);
  EXPECT_EQ(in.throttle, 0.7f);
}

// Over a full-screen ad the back key closes the ad, as a phone's does, and is no Escape for the game
// beneath (which would open its pause dialog behind the ad).
TEST(PlayerControls, TheBackKeyClosesAFullScreenAdAndNothingElse) {
  adtest::AdWorld a(R"({"admob": {"interstitial": {"loadDelay": 0, "showSeconds": 30}}})");
  auto ad = a.sim().admob().createInterstitial("unit-i");
  ad->load(eng::AdmobRequest());
  a.w.frames(2);
  ASSERT_TRUE(ad->isLoaded());
  ad->show();
  ASSERT_TRUE(a.sim().cover());
  client::PlayerControls controls(client::ControlBindings::defaults());
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  controls.handle(e, a.w.world());
  a.w.frames(1);
  EXPECT_FALSE(a.sim().cover());
  EXPECT_FALSE(a.w->input().keyDown(eng::Key::Escape));
  // With the ad gone the back key is the game's again.
  e.type = SDL_KEYUP;
  controls.handle(e, a.w.world());
  a.w.frames(1);
  e.type = SDL_KEYDOWN;
  controls.handle(e, a.w.world());
  a.w.frames(1);
  EXPECT_TRUE(a.w->input().keyDown(eng::Key::Escape));
}

// The camera keys are actions like the others: rebound, the new key works the camera and the old one no
// longer does; look-back lasts while its key is held.
TEST(PlayerControls, ReboundCameraKeysWorkTheCameraAndTheOldOnesNoLonger) {
  test::TestWorld w;
  w.load(R"({"objects": []})");
  client::ControlBindings b = client::ControlBindings::defaults();
  b.keys[static_cast<int>(client::ControlAction::Camera)] = {SDL_SCANCODE_V};
  b.keys[static_cast<int>(client::ControlAction::LookBack)] = {SDL_SCANCODE_R};
  client::PlayerControls controls(b);
  auto key = [&](SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    controls.handle(e, w.world());
    w.frames(1);
  };
  struct Case {
    SDL_Scancode code;
    bool cycles, looksBack;
  };
  for (Case c : {Case{SDL_SCANCODE_V, true, false}, Case{SDL_SCANCODE_C, false, false},
                 Case{SDL_SCANCODE_R, false, true}, Case{SDL_SCANCODE_B, false, false}}) {
    SCOPED_TRACE(SDL_GetScancodeName(c.code));
    key(c.code, true);
    EXPECT_EQ(w->input().keyDown(eng::Key::C), c.cycles);
    w.frames(1);
    EXPECT_EQ(w->input().keyHeld(eng::Key::B), c.looksBack);
    key(c.code, false);
    EXPECT_FALSE(w->input().keyHeld(eng::Key::B));
  }
}

}  // namespace
