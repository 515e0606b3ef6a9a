#pragma once
// Tween: moves a scene object by a distance along its own axes at a steady speed, shaped by an ease
// curve, and calls an operation by name when the move ends.
//
//   Tween::moveBy(object(), {0, 0, 3.5f}, 0.5f, Ease::Linear, Tween::LoopType::None, "Stop");
//
// The move lasts |distance| / speed seconds of scaled time and advances with the other motion services
// (frame step 5), from the first such step after the call. The distance is taken along the object's local
// axes as they are when the tween starts and is applied in its parent's space, added to whatever else
// moves the object meanwhile. At the end of a LoopType::None tween, the operation runs once on every
// component of the object that has one, as a message would; loops never end by themselves (kill them).
// A tween whose object is destroyed ends silently.
#include <cstdint>

#include <glm/glm.hpp>

namespace eng {

class SceneObject;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine
};

using TweenId = uint64_t;

class Tween {
 public:
  enum class LoopType {
    None,     // once, then the completion operation
    Restart,  // jump back to the start and go again
    Yoyo,     // forth and back, again and again
  };

  // Returns the tween's id, or 0 (with an error logged) when the speed is not positive.
  static TweenId moveBy(SceneObject& object, glm::vec3 localDistance, float speed, Ease ease = Ease::Linear,
                        LoopType loop = LoopType::None, const char* completionOp = nullptr);
  // Ends a tween where it is, without its completion operation.
  static void kill(TweenId id);
  static void killAll(SceneObject& object);
  static bool isRunning(TweenId id);

  // The ease curve at t in [0, 1] (0 at 0, 1 at 1).
  static float ease(Ease e, float t);
};

}  // namespace eng
