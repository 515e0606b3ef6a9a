#pragma once
// PathMover: walks its scene object along a PathContainer, straight from point to point, at `speed` units
// per second of scaled time (frame step 5). The object's world position is set on the path; with `facing`
// its rotation looks along the segment it walks (+z forward, world up). A kinematic body on the object
// follows on its own, since physics watches the transform.
//
// States: idle (never started, stopped, or at the end of a walk with loopType None) or moving; a moving
// mover may also be paused, which holds it where it is until resume() or the pause's duration ends.
// Pausing and stopping are independent: startMove() does not lift a pause.
//
// Walks go from the first point to the last, or with `reverse` from the last to the first. At the end:
// None stops there, Loop walks on over the closing segment to the other end's point and round again,
// PingPong turns back.
#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace eng {

template <class T>
class Type;
template <class T>
class MotionRoster;
class PathContainer;

enum class PathLoop { None, Loop, PingPong };

class PathMover : public Component {
 public:
  Ref<PathContainer> path{"path"};
  float speed = 5.0f;  // units per second; values below 0 count as 0
  PathLoop loopType = PathLoop::None;
  bool moveOnStart = false;
  bool facing = true;      // face the direction of travel
  float turnSpeed = 0.0f;  // degrees per second towards that direction; 0 turns at once
  bool reverse = false;    // walk from the last point to the first

  static void describe(Type<PathMover>& t);

  // A new path ends the current walk; startMove() walks the new one.
  void setPath(Ref<PathContainer> newPath);
  // Places the object on the first point (the last when walking in reverse) and starts walking. A path
  // with no points logs a warning and leaves the mover idle.
  void startMove();
  // Ends the walk where the object is.
  void stop();
  // Holds the walk: for `seconds` of scaled time when positive, otherwise until resume().
  void pause(float seconds = 0.0f);
  void resume();
  void changeSpeed(float newSpeed);
  // Changing direction during a walk turns the object round where it is.
  void setReverse(bool on);
  void walkInReverse() { setReverse(true); }

  // Index of the point the object last passed, which is the point its current segment starts from (the
  // point it was placed on right after startMove()); -1 before the first walk. Walking in reverse it
  // counts down and reaches 0 at the first point.
  int lastPointIndex() const { return lastPoint_; }
  bool isMoving() const { return moving_; }
  bool isPaused() const { return paused_; }

  void start() override;
  void onEnable() override;
  void onDisable() override;

  // One motion step (called by the motion system).
  void advance(float dt);

 private:
  friend class MotionRoster<PathMover>;
  // The point after `i` in the current direction; -1 at the end of a walk. May turn the direction (PingPong).
  int nextPoint(int i, int count);
  // Sets the pose on the current segment; maxDegrees < 0 faces the travel direction at once.
  void place(PathContainer& p, float maxDegrees);
  void setPathValue(const Value& v);

  size_t rosterSlot_ = 0;
  bool moving_ = false;
  bool paused_ = false;
  float pauseLeft_ = 0.0f;  // > 0: seconds until the pause ends by itself
  bool forward_ = true;     // current direction of travel
  int from_ = 0;
  int to_ = 0;
  float along_ = 0.0f;  // distance walked from point from_ towards to_
  int lastPoint_ = -1;
};

}  // namespace eng
