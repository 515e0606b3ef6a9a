/*
 * Turns a move request into a displacement and a duration for the motion system, and evaluates the
 * ease curves. No tween state lives here: starting, killing and asking all go to the current
 * MotionSystem, and without one they return 0, do nothing or answer false.
 */
#include "engine/motion/Tween.h"

#include <cmath>
#include <numbers>

#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/motion/MotionSystem.h"
#include "engine/platform/Log.h"

namespace eng {

TweenId Tween::moveBy(SceneObject& object, glm::vec3 localDistance, float speed, Ease ease, LoopType loop,
                      const char* completionOp) {
  MotionSystem* system = MotionSystem::current();
  if (!system) return 0;
  float distance = glm::length(localDistance);
  // The negated test also rejects NaN, which a plain speed <= 0 would let through; an infinite
  // speed would give a zero duration.
  if (!(speed > 0.0f) || !std::isfinite(speed)) {
    Log::error(str("tween of ", object.path(), ": speed must be positive, got ", speed));
    return 0;
  }
  // The object's own axes, expressed in its parent's space (rotation only: the distance is in units).
  glm::vec3 delta = object.transform().localRotation() * localDistance;
  // A length of 3.5 at speed 0.5 lasts 7 seconds; the rotation keeps the length, so the duration
  // fits delta too.
  return system->addTween(object, delta, distance / speed, ease, loop, completionOp ? completionOp : "");
}

void Tween::kill(TweenId id) {
  if (MotionSystem* s = MotionSystem::current()) s->killTween(id);
}

void Tween::killAll(SceneObject& object) {
  if (MotionSystem* s = MotionSystem::current()) s->killTweens(object);
}

bool Tween::isRunning(TweenId id) {
  MotionSystem* s = MotionSystem::current();
  return s && s->tweenRunning(id);
}

float Tween::ease(Ease e, float t) {
  constexpr float pi = std::numbers::pi_v<float>;
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      // The halves meet in the middle: t = 0.25 gives 0.125, and t = 0.5 gives 1 - 2 * 0.25 = 0.5.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InSine:
      return 1.0f - std::cos(t * pi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * pi / 2.0f);
    case Ease::InOutSine:
      return 0.5f * (1.0f - std::cos(t * pi));
  }
  return t;
}

}  // namespace eng
