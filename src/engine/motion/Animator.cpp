/*
 * Runs a controller's state machine. Setters store a parameter and check transitions at once;
 * advance moves the state's time and then checks them. Both, like the readers and restart, first
 * go through ensureReady, which starts the machine when the controller pointer has changed.
 * Parameter values are kept as floats whatever their type, in the order of the controller's
 * parameters, so one index serves both lists.
 */
#include "engine/motion/Animator.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/MotionSystem.h"
#include "engine/platform/Log.h"

namespace eng {
namespace {
using Ctl = AnimatorController;

// Float parameters are compared with a small tolerance so that values computed by game code (rather than
// written as literals) still match an "equals" condition.
constexpr float kEqualTolerance = 1e-5f;

const char* paramTypeName(Ctl::ParamType t) {
  switch (t) {
    case Ctl::ParamType::Bool:
      return "bool";
    case Ctl::ParamType::Float:
      return "float";
    case Ctl::ParamType::Int:
      return "int";
  }
  return "?";
}

// Bools arrive as 0 or 1 and ints as whole floats, so one comparison serves all three types. Only
// the two equality tests use the tolerance: 0.500001 equals 0.5, yet is also greater than it.
bool holds(const Ctl::Condition& c, float v) {
  switch (c.compare) {
    case Ctl::Compare::Equals:
      return std::abs(v - c.value) <= kEqualTolerance;
    case Ctl::Compare::NotEquals:
      return std::abs(v - c.value) > kEqualTolerance;
    case Ctl::Compare::Greater:
      return v > c.value;
    case Ctl::Compare::Less:
      return v < c.value;
  }
  return false;
}
}  // namespace

void Animator::describe(Type<Animator>& t) {
  t.field("controller", &Animator::controller);
  t.op("restart", &Animator::restart);
}

void Animator::wake() {
  if (!controller) Log::warning(str("Animator on ", object().path(), ": no controller"));
  ensureReady();
}

// Joins the current motion system's roster, which onDisable leaves again; without a current system
// neither does anything.
void Animator::onEnable() {
  if (MotionSystem* s = MotionSystem::current()) s->animators.add(*this);
}

void Animator::onDisable() {
  if (MotionSystem* s = MotionSystem::current()) s->animators.remove(*this);
}

// The pointer alone decides: the same controller returns at once, while another one resets the
// parameters to their defaults, the time to 0 and the state to the default. ready_ shares
// ownership, so the controller in use stays alive even after the field is reassigned.
void Animator::ensureReady() const {
  if (ready_ == controller.ptr) return;
  ready_ = controller.ptr;
  values_.clear();
  // Cleared before the null test, so that removing the controller leaves no stale state index.
  state_ = -1;
  normalized_ = 0.0;
  if (!ready_) return;
  for (auto& p : ready_->parameters) values_.push_back(p.defaultValue);
  state_ = ready_->defaultState;
}

int Animator::parameter(std::string_view name, Ctl::ParamType type) const {
  ensureReady();
  int i = ready_ ? ready_->parameterIndex(name) : -1;
  const char* problem = nullptr;
  if (i < 0)
    problem = "no such parameter";
  else if (ready_->parameters[static_cast<size_t>(i)].type != type)
    problem = paramTypeName(ready_->parameters[static_cast<size_t>(i)].type);
  if (!problem) return i;
  // insert reports true only the first time. warned_ is not cleared with the controller, so a name
  // stays silent after a change of controller too.
  if (warned_.insert(std::string(name)).second) {
    std::string why =
        i < 0 ? std::string(problem) : str("it is a ", problem, ", not a ", paramTypeName(type));
    Log::warning(str("Animator on ", object().path(), ": parameter '", name, "': ", why,
                     ready_ ? str(" in controller '", controller.name, "'") : std::string()));
  }
  return -1;
}

void Animator::set(std::string_view name, Ctl::ParamType type, float value) {
  int i = parameter(name, type);
  if (i < 0) return;
  float& v = values_[static_cast<size_t>(i)];
  // Storing the value already held does not check transitions, so repeating a call with the same
  // value cannot step the machine again.
  if (v == value) return;
  v = value;
  checkTransitions();
}

float Animator::get(std::string_view name, Ctl::ParamType type) const {
  int i = parameter(name, type);
  return i < 0 ? 0.0f : values_[static_cast<size_t>(i)];
}

void Animator::setBool(std::string_view name, bool value) {
  set(name, Ctl::ParamType::Bool, value ? 1.0f : 0.0f);
}
void Animator::setFloat(std::string_view name, float value) {
  set(name, Ctl::ParamType::Float, value);
}
void Animator::setInt(std::string_view name, int value) {
  set(name, Ctl::ParamType::Int, static_cast<float>(value));
}
bool Animator::getBool(std::string_view name) const {
  return get(name, Ctl::ParamType::Bool) != 0.0f;
}
float Animator::getFloat(std::string_view name) const {
  return get(name, Ctl::ParamType::Float);
}
int Animator::getInt(std::string_view name) const {
  return static_cast<int>(std::lround(get(name, Ctl::ParamType::Int)));
}

float Animator::normalizedTime() const {
  ensureReady();
  return static_cast<float>(normalized_);
}

const std::string& Animator::currentStateName() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  ensureReady();
  return state_ < 0 ? none : ready_->states[static_cast<size_t>(state_)].name;
}

void Animator::restart() {
  ensureReady();
  normalized_ = 0.0;
}

// The first transition in list order that passes wins, so order is priority. A negative from
// matches every state, and a negative exitTime means no waiting. With no conditions, all stays
// true and the exit time alone decides.
void Animator::checkTransitions() {
  if (!ready_ || state_ < 0) return;
  for (const Ctl::Transition& t : ready_->transitions) {
    if (t.to == state_ || (t.from >= 0 && t.from != state_)) continue;
    // The small margin absorbs rounding in the summed steps, so an exit time of 1 is not missed at
    // 0.9999999.
    if (t.exitTime >= 0.0f && normalized_ + 1e-6 < t.exitTime) continue;
    bool all = true;
    for (const Ctl::Condition& c : t.conditions)
      all = all && holds(c, values_[static_cast<size_t>(c.parameter)]);
    if (!all) continue;
    state_ = t.to;
    // The new state starts at exactly 0; time past the exit point is not carried over.
    normalized_ = 0.0;
    return;
  }
}

void Animator::advance(float dt) {
  ensureReady();
  if (!ready_ || state_ < 0) return;
  const Ctl::State& s = ready_->states[static_cast<size_t>(state_)];
  // A step of 0.1 s at speed 2 in a state of length 0.5 adds 0.4. The sum is a double, which
  // limits drift over many small frames.
  normalized_ += static_cast<double>(dt) * s.speed / s.length;
  checkTransitions();
}

}  // namespace eng
