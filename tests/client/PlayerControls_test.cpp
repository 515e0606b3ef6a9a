// A gamepad plugged in while the game runs drives the taxi: the right trigger is the throttle, the left
// trigger brake and reverse, the left stick steers past its dead zone, a face button pulls the hand
// brake; pulled out, it lets go. Driving buttons held by the pointer feed the same inputs.
#include "client/PlayerControls.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/physics/DrivingInput.h"
#include "support/TestWorld.h"

namespace {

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

  test::TestWorld w;
};

TEST_F(PlayerControlsTest, AGamepadPluggedInDrivesAndLetsGoWhenPulledOut) {
  client::PlayerControls controls(client::ControlBindings::defaults());
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  frame(controls);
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
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
  frame(controls);
  EXPECT_TRUE(w.logged("gamepad disconnected"));
  EXPECT_EQ(in.reverse, 0.0f);
  EXPECT_EQ(in.steering, 0.0f);
  EXPECT_FALSE(in.handBrake);
}

// The pad's Back button is the Escape key: each press is a new key-down, so it can close what it opened.
TEST_F(PlayerControlsTest, EveryPressOfThePadsBackButtonIsAnEscape) {
  client::PlayerControls controls(client::ControlBindings::defaults());
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  frame(controls);
  const int back =
      client::ControlBindings::defaults().padButtons[static_cast<int>(client::ControlAction::Back)];
  ASSERT_GE(back, 0);
  for (int press = 0; press < 2; ++press) {
    SDL_JoystickSetVirtualButton(stick, back, 1);
    frame(controls);
    w.frames(1);
    EXPECT_TRUE(w->input().keyDown(eng::Key::Escape)) << "press " << press;
    SDL_JoystickSetVirtualButton(stick, back, 0);
    frame(controls);
    w.frames(1);
    EXPECT_FALSE(w->input().keyHeld(eng::Key::Escape)) << "press " << press;
  }
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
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

}  // namespace
