#include "engine/motion/Gait.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/motion/Animator.h"

namespace eng {
namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kJump = 2.0f;       // metres in one frame: placed, not walked
constexpr float kSmoothing = 8.0f;  // per second: how quickly the measured speed is followed
constexpr float kSitRate = 2.5f;    // per second: from standing to seated and back
constexpr float kSitLegs = -82.0f;  // degrees: thighs forward on the seat
constexpr float kSitArms = -38.0f;  // hands towards the lap

void pose(const Ref<Transform>& limb, float degrees) {
  if (Transform* t = limb.get())
    t->setLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)));
}

}  // namespace

void Gait::describe(Type<Gait>& t) {
  t.field("legL", &Gait::legL);
  t.field("legR", &Gait::legR);
  t.field("armL", &Gait::armL);
  t.field("armR", &Gait::armR);
  t.field("animator", &Gait::animator);
  t.field("sitStates", &Gait::sitStates);
  t.field("stride", &Gait::stride);
  t.field("swing", &Gait::swing);
  t.field("walkSpeed", &Gait::walkSpeed);
}

void Gait::start() {
  last_ = transform().position();
  haveLast_ = true;
  // People who start together should not step in time.
  const glm::vec3 p = last_;
  phase_ = std::fmod(std::abs(p.x * 1.7f + p.z * 2.3f), kTwoPi);
  idle_ = phase_;
}

bool Gait::sitting() const {
  const Animator* a = animator.get();
  if (!a || sitStates.empty()) return false;
  const std::string& state = a->currentStateName();
  return std::find(sitStates.begin(), sitStates.end(), state) != sitStates.end();
}

void Gait::update() {
  const float dt = Time::deltaTime();
  if (dt <= 0.0f) return;
  const glm::vec3 now = transform().position();
  glm::vec2 step(now.x - last_.x, now.z - last_.z);
  float moved = haveLast_ ? glm::length(step) : 0.0f;
  if (moved > kJump) moved = 0.0f;
  last_ = now;
  haveLast_ = true;

  const bool sit = sitting();
  seated_ = std::clamp(seated_ + (sit ? 1.0f : -1.0f) * kSitRate * dt, 0.0f, 1.0f);
  // Seated in a moving taxi the ground goes by, but nobody walks.
  if (sit) moved = 0.0f;
  const float measured = moved / dt;
  speed_ += (measured - speed_) * std::min(1.0f, kSmoothing * dt);

  phase_ = std::fmod(phase_ + moved / std::max(stride, 0.1f) * kTwoPi, kTwoPi);
  idle_ = std::fmod(idle_ + dt * 1.1f, kTwoPi);
  // The swing grows with the pace, up to a little more than a walk's at a run; standing, a slow sway.
  const float pace = std::clamp(speed_ / std::max(walkSpeed, 0.1f), 0.0f, 1.4f);
  const float walking = std::sin(phase_) * swing * pace;
  const float resting = std::sin(idle_) * 2.5f * (1.0f - std::min(pace, 1.0f));
  const float stand = 1.0f - seated_;
  legAngle_ = walking * stand + kSitLegs * seated_;
  pose(legL, legAngle_);
  pose(legR, -walking * stand + kSitLegs * seated_);
  pose(armL, (-walking * 0.8f + resting) * stand + kSitArms * seated_);
  pose(armR, (walking * 0.8f - resting) * stand + kSitArms * seated_);
}

}  // namespace eng
