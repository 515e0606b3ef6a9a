#pragma once
// SteeringRamp: turns the on/off of the steering keys into a steering value that moves in and out over
// a short time, as a hand turns a wheel, instead of jumping to full lock.
namespace client {

class SteeringRamp {
 public:
  // `steeringSeconds`: from the centre to full lock; `centeringSeconds`: from full lock back to the
  // centre. Zero means at once.
  SteeringRamp(float steeringSeconds, float centeringSeconds)
      : steeringSeconds_(steeringSeconds), centeringSeconds_(centeringSeconds) {}

  // One frame of `dt` seconds with `direction` held: -1 left, +1 right, 0 neither (or both). Returns the
  // steering value, -1..1. Turning the other way first comes back to the centre at the centring rate.
  float update(int direction, float dt);
  float value() const { return value_; }
  void reset() { value_ = 0.0f; }

 private:
  float steeringSeconds_, centeringSeconds_;
  float value_ = 0.0f;
};

}  // namespace client
