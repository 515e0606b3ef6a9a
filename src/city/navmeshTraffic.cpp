/*
 * Steers a navigation agent round a list of destinations. Trigger entries advance the index or
 * raise the stop flag, and update turns that flag into the agent's speed.
 */
#include "city/navmeshTraffic.h"

#include "engine/core/Describe.h"
#include "engine/motion/NavAgent.h"
#include "engine/physics/Collider.h"

namespace game {

void navmeshTraffic::describe(eng::Type<navmeshTraffic>& t) {
  t.field("dest", &navmeshTraffic::dest);
  t.field("stop", &navmeshTraffic::stop);
  t.field("destinations", &navmeshTraffic::destinations);
  t.field("count", &navmeshTraffic::count);
  t.op("StartToMove", &navmeshTraffic::StartToMove);
}

void navmeshTraffic::start() {
  agent = getComponent<eng::NavAgent>();
  // The checked at() throws for an empty list or an index outside it, including a negative one,
  // which the cast makes huge.
  dest = destinations.at(static_cast<size_t>(count)).get();
  driveToDest();
}

void navmeshTraffic::update() {
  // Stopping only zeroes the speed; the destination is kept, so the car resumes its route.
  agent->setMaxSpeed(stop ? 0.0f : 5.0f);
}

void navmeshTraffic::driveToDest() {
  agent->setDestination(dest->position());
}

void navmeshTraffic::onTriggerEnter(eng::Collider& other) {
  if (other.object().compareTag("navdest")) {
    ++count;
    // With three destinations, index 2 becomes 3, which fails this test, so the circuit restarts
    // at 0.
    if (count < static_cast<int>(destinations.size())) {
      dest = destinations[static_cast<size_t>(count)].get();
    } else {
      count = 0;
      dest = destinations.at(0).get();
    }
    driveToDest();
  }
  if (other.object().compareTag("car")) {
    stop = true;
    // First due after 1 s, then every 10 s; StartToMove cancels the repeats on its first run.
    scheduleRepeating("StartToMove", 1.0f, 10.0f);
  }
}

void navmeshTraffic::StartToMove() {
  stop = false;
  cancelAll();
}

void navmeshTraffic::onTriggerExit(eng::Collider& other) {
  const eng::SceneObject& o = other.object();
  if (o.compareTag("Taxi") || o.compareTag("passenger") || o.compareTag("Player")) stop = false;
}

}  // namespace game
