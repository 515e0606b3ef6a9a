/*
 * Runs a path car's stop and go cycle. Colliders are filtered by tag; an entry zeroes the path
 * mover's speed and halts the four wheel rotators, and an exit schedules st, which undoes both.
 */
#include "city/traffic_cont.h"

#include "engine/core/Describe.h"
#include "engine/motion/PathMover.h"
#include "engine/motion/WheelRotator.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Random.h"

namespace game {
namespace {
bool blocks(const eng::Collider& c) {
  const eng::SceneObject& o = c.object();
  return o.compareTag("car") || o.compareTag("Padetrain") || o.compareTag("Taxi");
}

float cruisingSpeed() {
  // The upper bound is exclusive: the draw gives 5 or 6.
  return static_cast<float>(eng::Random::range(5, 7));
}
}  // namespace

void traffic_cont::describe(eng::Type<traffic_cont>& t) {
  t.field("rs", &traffic_cont::rs);
  t.field("rs1", &traffic_cont::rs1);
  t.field("rs2", &traffic_cont::rs2);
  t.field("rs3", &traffic_cont::rs3);
  // onTriggerExit schedules st by this name, so the two strings must stay the same.
  t.op("st", &traffic_cont::st);
}

void traffic_cont::start() {
  // Fetched once; the trigger handlers and st rely on it.
  sp = getComponent<eng::PathMover>();
  sp->changeSpeed(cruisingSpeed());
}

void traffic_cont::onTriggerEnter(eng::Collider& other) {
  if (!blocks(other)) return;
  sp->changeSpeed(0.0f);
  setWheels(false);
}

void traffic_cont::onTriggerExit(eng::Collider& other) {
  if (!blocks(other)) return;
  schedule("st", static_cast<float>(eng::Random::range(1, 3)));
}

void traffic_cont::st() {
  sp->changeSpeed(cruisingSpeed());
  setWheels(true);
}

void traffic_cont::setWheels(bool running) {
  rs->running = running;
  rs1->running = running;
  rs2->running = running;
  rs3->running = running;
}

}  // namespace game
