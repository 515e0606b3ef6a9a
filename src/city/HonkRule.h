#pragma once
// HonkRule: when a city car that is held up honks. A car held up for `holdSeconds` in a row honks once;
// after that it stays quiet for `cooldownSeconds`, and if it is still held up then it honks again. Being
// let go starts the count afresh. Time is game time: a paused game honks at no one.
namespace game {

class HonkRule {
 public:
  float holdSeconds = 3.0f;
  float cooldownSeconds = 10.0f;

  // One frame of `dt` seconds in which the car was (or was not) held up; true when it honks now.
  bool update(float dt, bool heldUp);
  void reset() { held_ = quiet_ = 0.0f; }

 private:
  float held_ = 0.0f;   // how long it has been held up without a break
  float quiet_ = 0.0f;  // cooldown left
};

}  // namespace game
