/*
 * Holds what an agent was asked to do and hands the work to the world's navigation system, which
 * is looked up on each call and may be absent. Starting or re-enabling attaches the agent;
 * disabling or destroying it detaches it. Setting or resetting a destination updates the local
 * flags first and is passed on only while crowdIndex_ is not negative.
 */
#include "engine/motion/NavAgent.h"

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/motion/NavigationSystem.h"

namespace eng {

void NavAgent::describe(Type<NavAgent>& t) {
  t.field("speed", &NavAgent::speed);
  t.field("acceleration", &NavAgent::acceleration);
  t.field("radius", &NavAgent::radius);
  t.field("angularSpeed", &NavAgent::angularSpeed);
  t.field("stoppingDistance", &NavAgent::stoppingDistance);
  t.field("autoBraking", &NavAgent::autoBraking);
  t.field("heightAboveMesh", &NavAgent::heightAboveMesh);
  t.op("SetMaxSpeed", &NavAgent::setMaxSpeed);
  t.op("ResetDestination", &NavAgent::resetDestination);
}

NavigationSystem* NavAgent::system() const {
  return world().findSystem<NavigationSystem>();
}

void NavAgent::start() {
  if (auto* s = system()) s->attach(*this);
}

void NavAgent::onEnable() {
  // The first time, start() joins; later enables re-join at once.
  if (started())
    if (auto* s = system()) s->attach(*this);
}

void NavAgent::onDisable() {
  if (auto* s = system()) s->detach(*this);
}

void NavAgent::onDestroy() {
  if (auto* s = system()) s->detach(*this);
}

void NavAgent::setDestination(glm::vec3 target) {
  destination_ = target;
  hasDestination_ = true;
  // Clears the outcome of the previous trip, so hasArrived() cannot report an old arrival for the
  // new target.
  arrived_ = false;
  coasting_ = false;
  if (crowdIndex_ >= 0)
    if (auto* s = system()) s->applyDestination(*this);
}

void NavAgent::resetDestination() {
  hasDestination_ = false;
  arrived_ = false;
  coasting_ = false;
  if (crowdIndex_ >= 0)
    if (auto* s = system()) s->resetDestination(*this);
}

// A world without a navigation system also gives 0, so a zero alone does not prove arrival.
float NavAgent::remainingDistance() const {
  auto* s = system();
  return s ? s->remainingDistance(*this) : 0.0f;
}

bool NavAgent::pathPending() const {
  auto* s = system();
  return s && s->pathPending(*this);
}

glm::vec3 NavAgent::velocity() const {
  auto* s = system();
  return s ? s->velocity(*this) : glm::vec3(0.0f);
}

}  // namespace eng
