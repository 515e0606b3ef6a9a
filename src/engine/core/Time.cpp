/*
 * Forwards clock queries and the time scale setter to whichever world is current at the moment of
 * the call; no time state is held here.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace eng {

double Time::time() {
  return World::current().time();
}
float Time::deltaTime() {
  return World::current().deltaTime();
}
double Time::unscaledTime() {
  return World::current().unscaledTime();
}
float Time::unscaledDeltaTime() {
  return World::current().unscaledDeltaTime();
}
float Time::timeScale() {
  return World::current().timeScale();
}
void Time::setTimeScale(float scale) {
  World::current().setTimeScale(scale);
}
unsigned long long Time::frameCount() {
  return World::current().frameCount();
}

}  // namespace eng
