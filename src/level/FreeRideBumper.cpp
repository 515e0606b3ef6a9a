/*
 * A new contact must pass a kind test, a speed test and a quiet-time test before it adds one to
 * the running total.
 */
#include "level/FreeRideBumper.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"

namespace game {

void FreeRideBumper::describe(eng::Type<FreeRideBumper>& t) {
  t.field("hits", &FreeRideBumper::hits);
}

void FreeRideBumper::onCollisionEnter(eng::Collision& collision) {
  const bool moving = collision.rigidBody != nullptr;
  const bool side = std::abs(collision.normal.y) < 0.7f;
  if (!moving && !side) return;
  if (glm::length(collision.relativeVelocity) < kKnockSpeed) return;
  const double now = eng::Time::time();
  // Ignored contacts leave lastHit_ alone: knocks at 0.0, 0.3 and 0.6 s count as two.
  if (now - lastHit_ < kQuietSeconds) return;
  lastHit_ = now;
  hits += 1;
}

}  // namespace game
