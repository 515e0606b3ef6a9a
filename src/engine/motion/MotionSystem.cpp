/*
 * Advances a world's motion by one frame time: the component rosters, and the tweens kept in a
 * vector here. Each component step runs in its own guard, which hands a thrown exception to
 * World::guard. Killing a tween only flags it; advanceTweens skips flagged entries, moves the
 * rest, erases the dead and only then sends completion messages.
 */
#include "engine/motion/MotionSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/SceneObject.h"
#include "engine/motion/Animator.h"
#include "engine/motion/ClipPlayer.h"
#include "engine/motion/PathMover.h"
#include "engine/motion/WheelRotator.h"

namespace eng {
namespace {
// As for timed routines: a sum of frame times that misses the exact duration by rounding still ends on
// the intended frame.
constexpr double kTimeEpsilon = 1e-6;

// Runs one component's step inside the fault guard without building a std::function per call.
template <class C, class F>
void guarded(C& c, const char* what, F&& f) {
  try {
    f();
  } catch (...) {
    std::exception_ptr error = std::current_exception();
    // Rethrowing inside the callback lets World::guard meet the exception as if the step had run
    // there, so the callable is built only on failure.
    World::guard(&c, what, [&] { std::rethrow_exception(error); });
  }
}
}  // namespace

MotionSystem* MotionSystem::current() {
  World* w = World::currentOrNull();
  return w ? w->findSystem<MotionSystem>() : nullptr;
}

void MotionSystem::advance(float dt) {
  movers.each([dt](PathMover& m) { guarded(m, "path mover", [&] { m.advance(dt); }); });
  advanceTweens(dt);
  clipPlayers.each([dt](ClipPlayer& p) { guarded(p, "clip player", [&] { p.advance(dt); }); });
  animators.each([dt](Animator& a) { guarded(a, "animator", [&] { a.advance(dt); }); });
  // Wheels turn for the eye only: with nothing drawn they are left as they stand.
  if (!World::current().config().headless)
    wheels.each([dt](WheelRotator& w) { guarded(w, "wheel rotator", [&] { w.advance(dt); }); });
}

// --- tweens
// ---------------------------------------------------------------------------------------------------

TweenId MotionSystem::addTween(SceneObject& object, glm::vec3 parentSpaceDelta, double duration, Ease ease,
                               Tween::LoopType loop, std::string completionOp) {
  TweenMotion t;
  // Ids count up from 1, so the default id 0 never comes from here.
  t.id = nextTween_++;
  t.target = Ref<SceneObject>(object);
  t.delta = parentSpaceDelta;
  t.duration = duration;
  t.ease = ease;
  t.loop = loop;
  t.completionOp = std::move(completionOp);
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

// The object keeps the offset added so far, and no completion message follows. An unknown id
// changes nothing.
void MotionSystem::killTween(TweenId id) {
  for (auto& t : tweens_)
    if (t.id == id) t.dead = true;
}

void MotionSystem::killTweens(const SceneObject& object) {
  for (auto& t : tweens_)
    if (t.target.get() == &object) t.dead = true;
}

// Finished tweens are erased before their messages go out, so a completion handler already gets
// false for its own tween.
bool MotionSystem::tweenRunning(TweenId id) const {
  for (auto& t : tweens_)
    if (t.id == id) return !t.dead && t.target.get() != nullptr;
  return false;
}

void MotionSystem::advanceTweens(float dt) {
  struct Completion {
    Ref<SceneObject> target;
    std::string op;
  };
  // Holds copies, because the finished entries are erased before sending and a handler's addTween
  // may reallocate tweens_.
  std::vector<Completion> completions;
  for (auto& t : tweens_) {
    if (t.dead) continue;
    SceneObject* o = t.target.get();
    if (!o) {
      t.dead = true;
      continue;
    }
    t.elapsed += dt;
    bool done = false;
    float f = 1.0f;  // position within the current cycle, before easing
    // With a duration of zero or less, f stays 1: the whole delta lands on the first pass, and a
    // looping tween then stays listed until killed or its target goes.
    if (t.duration <= 0.0 || t.elapsed + kTimeEpsilon >= t.duration) {
      switch (t.loop) {
        case Tween::LoopType::None:
          done = true;
          break;
        case Tween::LoopType::Restart:
          if (t.duration > 0.0) {
            // The overshoot carries over: with duration 2, elapsed 2.3 becomes 0.3 and f 0.15.
            t.elapsed = std::fmod(t.elapsed + kTimeEpsilon, t.duration);
            f = static_cast<float>(t.elapsed / t.duration);
          }
          break;
        case Tween::LoopType::Yoyo:
          if (t.duration > 0.0) {
            // A full cycle is out and back: with duration 2, elapsed 3 gives phase 1.5 and f 0.5,
            // on the way home.
            t.elapsed = std::fmod(t.elapsed + kTimeEpsilon, 2.0 * t.duration);
            double phase = t.elapsed / t.duration;
            f = static_cast<float>(phase < 1.0 ? phase : 2.0 - phase);
          }
          break;
      }
    } else {
      f = static_cast<float>(t.elapsed / t.duration);
    }
    float e = done ? 1.0f : Tween::ease(t.ease, std::clamp(f, 0.0f, 1.0f));
    Transform& tr = o->transform();
    // Adds only the change since the last pass, so position changes made elsewhere survive. With
    // delta 10, going from 0.25 to 0.4 adds 1.5; a restart makes the difference negative and takes
    // the object back.
    tr.setLocalPosition(tr.localPosition() + t.delta * (e - t.applied));
    t.applied = e;
    if (done) {
      t.dead = true;
      if (!t.completionOp.empty()) completions.push_back({t.target, t.completionOp});
    }
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const TweenMotion& t) { return t.dead; }),
                tweens_.end());
  // After the pass: a completion may start new tweens, which then begin next frame.
  for (auto& c : completions)
    if (SceneObject* o = c.target.get()) o->world().sendMessage(*o, c.op);
}

}  // namespace eng
