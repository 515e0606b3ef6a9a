#pragma once
// MotionSystem: advances the motion services at frame step 5, in scaled time and in this order: path
// movers, tweens, clip players, animators, wheel rotators (only in a world that draws: a headless world
// leaves its wheels standing). Components join its rosters when enabled on an
// active object (see MotionRoster.h); tweens are held here directly.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/motion/MotionRoster.h"
#include "engine/motion/Tween.h"

namespace eng {

class PathMover;
class ClipPlayer;
class Animator;
class WheelRotator;

class MotionSystem final : public System {
 public:
  // The motion system of the running world, or null when that world has none.
  static MotionSystem* current();

  void advance(float dt) override;

  MotionRoster<PathMover> movers;
  MotionRoster<ClipPlayer> clipPlayers;
  MotionRoster<Animator> animators;
  MotionRoster<WheelRotator> wheels;

  TweenId addTween(SceneObject& object, glm::vec3 parentSpaceDelta, double duration, Ease ease,
                   Tween::LoopType loop, std::string completionOp);
  void killTween(TweenId id);
  void killTweens(const SceneObject& object);
  bool tweenRunning(TweenId id) const;

 private:
  struct TweenMotion {
    TweenId id = 0;
    Ref<SceneObject> target;
    glm::vec3 delta{0.0f};  // in the parent's space
    double duration = 0.0;
    double elapsed = 0.0;
    float applied = 0.0f;  // eased fraction of delta already added
    Ease ease = Ease::Linear;
    Tween::LoopType loop = Tween::LoopType::None;
    std::string completionOp;
    bool dead = false;
  };
  void advanceTweens(float dt);

  std::vector<TweenMotion> tweens_;
  TweenId nextTween_ = 1;
};

}  // namespace eng
