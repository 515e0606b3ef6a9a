#pragma once
// The shared driving inputs that the keyboard, the on-screen pedals, a gamepad, a script or the autopilot
// write and the vehicle controller reads. One set for the whole run.
namespace eng {

struct DrivingInput {
  float throttle = 0.0f;  // 0..1
  float reverse = 0.0f;   // 0..1: brake, then reverse once stopped
  float steering = 0.0f;  // -1 (left) .. 1 (right)
  bool handBrake = false;

  // Zeroes throttle, reverse and steering and releases the hand brake.
  void reset() { *this = DrivingInput{}; }
  static DrivingInput& shared();
};

}  // namespace eng
