/*
 * Plays a fixed driving script on the shared input while a navigation agent travels to its target,
 * and logs what happens. start launches both, update watches for the agent's arrival, and the
 * Drive routine sets the length of the demo and quits at its end. EventReporter is separate and
 * logs trigger events for its own object.
 */
#include "game/ServicesDemo.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/motion/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

namespace game {

void ServicesDemo::describe(eng::Type<ServicesDemo>& t) {
  t.field("driveSeconds", &ServicesDemo::driveSeconds);
  t.field("agent", &ServicesDemo::agent);
  t.field("agentTarget", &ServicesDemo::agentTarget);
  t.field("runSeconds", &ServicesDemo::runSeconds);
}

void ServicesDemo::start() {
  // The agent is optional; without one only the driving part runs.
  if (auto* a = agent.get()) {
    a->setDestination(agentTarget);
    eng::Log::info(eng::str("demo: navigation agent sent to (", agentTarget.x, ", ", agentTarget.z, ")"));
  }
  startRoutine(Drive());
}

void ServicesDemo::update() {
  // agentArrived_ makes this report a one-time event, though hasArrived may stay true on later
  // frames.
  if (auto* a = agent.get(); a && !agentArrived_ && a->hasArrived()) {
    agentArrived_ = true;
    eng::Log::info(eng::str("demo: navigation agent arrived at ", eng::fixed(eng::Time::time(), 1), " s"));
  }
}

eng::Routine ServicesDemo::Drive() {
  eng::DrivingInput& input = eng::DrivingInput::shared();
  // The input object is shared, so values left in it by earlier use are cleared before the script
  // starts.
  input.reset();
  input.throttle = 1.0f;
  eng::Log::info("demo: car at full throttle");
  co_await eng::wait(driveSeconds);
  input.throttle = 0.0f;
  // While the car still rolls forwards, reverse input acts as the brake.
  input.reverse = 1.0f;
  if (auto* car = getComponent<eng::VehicleController>())
    eng::Log::info(eng::str("demo: braking at ", eng::fixed(car->speedKmh(), 1), " km/h"));
  co_await eng::wait(1.5);
  input.reset();  // stopped: let go before the reverse gear takes over
  // Waits out the rest of the run: with the defaults, 10 - 4 - 1.5 leaves 4.5 seconds. runSeconds
  // should be at least driveSeconds plus 1.5.
  co_await eng::wait(runSeconds - driveSeconds - 1.5);
  eng::Log::info("demo: done");
  eng::Application::Quit();
}

// Empty because there are no fields or operations to register.
void EventReporter::describe(eng::Type<EventReporter>&) {}

void EventReporter::onTriggerEnter(eng::Collider& other) {
  eng::Log::info(eng::str("demo: ", other.object().name(), " entered ", object().name(), " at ",
                          eng::fixed(eng::Time::time(), 2), " s"));
}

void EventReporter::onTriggerExit(eng::Collider& other) {
  eng::Log::info(eng::str("demo: ", other.object().name(), " left ", object().name(), " at ",
                          eng::fixed(eng::Time::time(), 2), " s"));
}

}  // namespace game
