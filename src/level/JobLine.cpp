#include "level/JobLine.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/ui/UiText.h"
#include "level/PhoneCallController.h"
#include "route/ActiveStop.h"

namespace game {

void JobLine::describe(eng::Type<JobLine>& t) {
  t.field("jobText", &JobLine::jobText);
  t.field("speedText", &JobLine::speedText);
}

std::string JobLine::describeStep(Step step, float metres, bool controlsHeld) {
  // Distances are rounded to 10 m: a figure that ticks every frame is noise at a glance.
  const auto dist = [&] { return eng::str(static_cast<long long>(std::lround(metres / 10.0f)) * 10, " m"); };
  switch (step) {
    case Step::WaitForCall:
      return "Wait for a call";
    case Step::AnswerPhone:
      return controlsHeld ? "Answer the phone\nthe taxi waits for the call" : "Answer the phone";
    case Step::DriveToPickUp:
      return "Drive to the pick-up \u2014 " + dist();
    case Step::DriveToDropOff:
      return "Drive to the drop-off \u2014 " + dist();
    case Step::WaitForPassengers:
      return controlsHeld ? "Wait for the passengers\nthe taxi waits while they walk"
                          : "Wait for the passengers";
  }
  return {};
}

std::string JobLine::describeSpeed(float kmh, bool backwards) {
  return eng::str(static_cast<long long>(std::lround(std::fabs(kmh))), " km/h ", backwards ? "R" : "D");
}

eng::VehicleController* JobLine::taxi() {
  if (eng::VehicleController* v = taxi_.get(); v && v->enabled()) return v;
  taxi_.reset();
  for (eng::VehicleController* v : world().findAll<eng::VehicleController>())
    if (v->enabled() && v->object().compareTag("Taxi")) {
      taxi_ = v;
      break;
    }
  return taxi_.get();
}

void JobLine::update() {
  eng::VehicleController* car = taxi();
  route_.reset();
  if (!car) return;
  const eng::Transform& pose = car->object().transform();
  const bool held = !car->playerControl();

  if (eng::UiText* speed = speedText.get()) {
    glm::vec3 v{0.0f};
    if (auto* body = car->object().getComponent<eng::RigidBody>()) v = body->velocity();
    // A little dead band keeps D while the taxi stands or creeps at a stop.
    speed->setText(describeSpeed(car->speedKmh(), glm::dot(v, pose.forward()) < -0.3f));
  }

  eng::UiText* job = jobText.get();
  if (!job) return;
  Step step = Step::WaitForCall;
  float metres = 0.0f;
  PhoneCallController* phone = PhoneCallController::instance.get();
  if (phone && phone->onCall()) {
    step = Step::AnswerPhone;
  } else if (held && phone && phone->callCounter() > 0) {
    // The taxi is held in the bay while passengers walk to it or away from it; the drop-off's stop
    // opens as the first one boards, but there is nothing to drive to until the last is in.
    step = Step::WaitForPassengers;
  } else if (eng::SceneObject* point = route::ActiveStop::find(world())) {
    step = point->compareTag("DropPoint") ? Step::DriveToDropOff : Step::DriveToPickUp;
    const auto& route = guide_.query(world(), pose.position(), pose.forward());
    if (route) {
      route_ = route;
      metres = route->length;
    } else {
      glm::vec3 d = point->transform().position() - pose.position();
      d.y = 0.0f;
      metres = glm::length(d);
    }
  } else if (phone && phone->callCounter() > 0) {
    // A job was taken and no stop is open: the passengers are walking to or from the taxi.
    step = Step::WaitForPassengers;
  }
  job->setText(describeStep(step, metres, held));
}

}  // namespace game
