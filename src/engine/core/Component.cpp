/*
 * Forwards a component's requests to its scene object and world, which hold the actual state of
 * routines and scheduled calls. Those calls go through object_, which is null until the component
 * is attached, so a constructor cannot use them.
 */
#include "engine/core/Component.h"

#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace eng {

Transform& Component::transform() const {
  return object_->transform();
}
World& Component::world() const {
  return object_->world();
}
const std::string& Component::typeName() const {
  return type_->name;
}

void Component::setEnabled(bool on) {
  world().setEnabled(*this, on);
}

// woken_ keeps this false before the component has been woken, and removed_ after its removal,
// even while enabled_ is still true.
bool Component::isActiveAndEnabled() const {
  return enabled_ && woken_ && !removed_ && object_->activeInHierarchy();
}

RoutineId Component::startRoutine(Routine routine) {
  return world().startRoutine(*this, std::move(routine));
}
void Component::stopRoutine(RoutineId id) {
  world().stopRoutine(id);
}
void Component::stopAllRoutines() {
  world().stopRoutines(*this);
}

void Component::schedule(std::string_view op, float delay) {
  // Period 0 with the repeat flag off makes this a single call.
  world().schedule(*this, op, delay, 0.0, false);
}
void Component::scheduleRepeating(std::string_view op, float delay, float period) {
  world().schedule(*this, op, delay, period, true);
}
void Component::cancel(std::string_view op) {
  world().cancel(*this, op);
}
void Component::cancelAll() {
  world().cancelAll(*this);
}
bool Component::isScheduled(std::string_view op) const {
  return world().isScheduled(*this, op);
}

// The name and the argument are checked first, so the operation never runs with a value of the
// wrong kind; after that the result is whatever World::guard returns.
bool Component::call(std::string_view op, const Value& arg) {
  const OpInfo* info = type_->op(op);
  if (!info) {
    Log::error(str(typeName(), ": no operation named '", op, "'"));
    return false;
  }
  if (!argAccepts(info->arg, arg)) {
    Log::error(str(typeName(), ".", op, ": argument ", arg.describe(), " does not fit (expects ",
                   argKindName(info->arg), ")"));
    return false;
  }
  return World::guard(this, op, [&] { info->invoke(*this, arg); });
}

}  // namespace eng
