/*
 * Spins an object by a small local rotation per step; the enable and disable hooks put it on and
 * off the motion system's wheel roster.
 */
#include "engine/motion/WheelRotator.h"

#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/MotionSystem.h"

namespace eng {

void WheelRotator::describe(Type<WheelRotator>& t) {
  t.field("rate", &WheelRotator::rate);
  t.field("axis", &WheelRotator::axis);
  t.field("running", &WheelRotator::running);
}

void WheelRotator::onEnable() {
  if (MotionSystem* s = MotionSystem::current()) s->wheels.add(*this);
}

void WheelRotator::onDisable() {
  if (MotionSystem* s = MotionSystem::current()) s->wheels.remove(*this);
}

void WheelRotator::advance(float dt) {
  if (!running || dt == 0.0f) return;
  float len = glm::length(axis);
  if (len < 1e-6f) return;
  Transform& t = transform();
  // Multiplying on the right turns about the object's own axis; 30 degrees per second at dt 0.02
  // adds 0.6 degrees.
  t.setLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(rate * dt), axis / len));
}

}  // namespace eng
