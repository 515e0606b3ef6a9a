/*
 * Times horns from two counters: a car held throughout with the default settings honks after about
 * 3, 13 and 23 s.
 */
#include "city/HonkRule.h"

namespace game {

bool HonkRule::update(float dt, bool heldUp) {
  if (quiet_ > 0.0f) quiet_ -= dt;
  held_ = heldUp ? held_ + dt : 0.0f;
  if (held_ < holdSeconds || quiet_ > 0.0f) return false;
  quiet_ = cooldownSeconds;
  return true;
}

}  // namespace game
