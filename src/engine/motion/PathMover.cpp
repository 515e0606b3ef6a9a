/*
 * Walks an object along the points of a PathContainer at a given speed. The state is a segment,
 * from_ to to_, plus the distance along_ already covered on it; startMove() sets it, advance()
 * carries it forward and place() turns it into a pose. Points are read afresh each time, so a
 * moving path carries the walker along. Enabling and disabling enters the mover in the current
 * MotionSystem and takes it out again.
 */
#include "engine/motion/PathMover.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/MotionSystem.h"
#include "engine/motion/PathContainer.h"
#include "engine/platform/Log.h"

namespace eng {
namespace {
// Segments no longer than this have no usable direction and no length to divide by.
constexpr float kTiny = 1e-6f;

// Rotation whose +z looks along `dir` (unit length) with +y as near world up as possible; false when
// `dir` is vertical, where no heading follows from it.
bool lookRotation(glm::vec3 dir, glm::quat& out) {
  glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), dir);
  float len = glm::length(right);
  // The length is the sine of the angle between `dir` and the vertical, so it nears 0 as `dir`
  // becomes vertical.
  if (len < 1e-4f) return false;
  right /= len;
  glm::vec3 up = glm::cross(dir, right);
  out = glm::normalize(glm::quat_cast(glm::mat3(right, up, dir)));
  return true;
}
}  // namespace

void PathMover::describe(Type<PathMover>& t) {
  registerEnum<PathLoop>(
      {{"none", PathLoop::None}, {"loop", PathLoop::Loop}, {"pingPong", PathLoop::PingPong}});
  t.field("path", &PathMover::path);
  t.field("speed", &PathMover::speed);
  t.field("loopType", &PathMover::loopType);
  t.field("moveOnStart", &PathMover::moveOnStart);
  t.field("facing", &PathMover::facing);
  t.field("turnSpeed", &PathMover::turnSpeed);
  t.field("reverse", &PathMover::reverse);
  t.op("setPath", &PathMover::setPathValue);
  t.op("startMove", &PathMover::startMove);
  t.op("stop", &PathMover::stop);
  t.op("pause", &PathMover::pause);
  t.op("resume", &PathMover::resume);
  t.op("changeSpeed", &PathMover::changeSpeed);
  t.op("setReverse", &PathMover::setReverse);
  t.op("walkInReverse", &PathMover::walkInReverse);
}

void PathMover::start() {
  if (moveOnStart) startMove();
}

void PathMover::onEnable() {
  if (MotionSystem* s = MotionSystem::current()) s->movers.add(*this);
}

void PathMover::onDisable() {
  if (MotionSystem* s = MotionSystem::current()) s->movers.remove(*this);
}

// Ends the walk in progress, as its point indices mean nothing on another path; startMove() has to
// be called to set off.
void PathMover::setPath(Ref<PathContainer> newPath) {
  newPath.setName("path");
  path = newPath;
  moving_ = false;
  lastPoint_ = -1;
}

// Accepts none, a path, or an object that carries one; anything else throws.
void PathMover::setPathValue(const Value& v) {
  if (v.isNone()) {
    setPath(nullptr);
    return;
  }
  PathContainer* p = v.as<PathContainer>();
  if (!p)
    if (SceneObject* o = v.as<SceneObject>()) p = o->getComponent<PathContainer>();
  if (!p) throw std::invalid_argument(str("setPath: ", v.describe(), " is not a path"));
  setPath(p);
}

void PathMover::startMove() {
  PathContainer& p = *path;
  const int n = static_cast<int>(p.pointCount());
  if (n == 0) {
    Log::warning(str("PathMover on ", object().path(), ": path ", p.object().path(), " has no points"));
    moving_ = false;
    return;
  }
  forward_ = !reverse;
  from_ = forward_ ? 0 : n - 1;
  // With 5 points, forward starts from 0 to 1 and reverse from 4 to 3. A single point is both
  // ends: the object is put there and does not walk.
  to_ = n == 1 ? from_ : (forward_ ? 1 : n - 2);
  along_ = 0.0f;
  lastPoint_ = from_;
  moving_ = n > 1;
  // A negative limit means turning at once rather than gradually.
  place(p, -1.0f);
}

void PathMover::stop() {
  moving_ = false;
}

void PathMover::pause(float seconds) {
  paused_ = true;
  // Zero or a negative time pauses until resume() is called.
  pauseLeft_ = seconds > 0.0f ? seconds : 0.0f;
}

void PathMover::resume() {
  paused_ = false;
  pauseLeft_ = 0.0f;
}

void PathMover::changeSpeed(float newSpeed) {
  speed = newSpeed;
}

void PathMover::setReverse(bool on) {
  if (reverse == on) return;
  reverse = on;
  if (!moving_) return;
  PathContainer* p = path.get();
  float seg = p ? glm::distance(p->point(from_), p->point(to_)) : 0.0f;
  std::swap(from_, to_);
  // The same spot measured from the other end: 3 along a segment of 10 becomes 7.
  along_ = std::max(0.0f, seg - along_);
  // Flipped rather than set from `reverse`, because pingPong may have turned the direction
  // already.
  forward_ = !forward_;
  lastPoint_ = from_;
}

// Returns the point after `i`, or -1 at the end of the walk. At point 3 of 4 going forward, none
// gives -1, loop gives 0, and pingPong flips forward_ and gives 2.
int PathMover::nextPoint(int i, int count) {
  int step = forward_ ? 1 : -1;
  int j = i + step;
  if (j >= 0 && j < count) return j;
  switch (loopType) {
    case PathLoop::None:
      return -1;
    case PathLoop::Loop:
      return forward_ ? 0 : count - 1;
    case PathLoop::PingPong:
      forward_ = !forward_;
      j = i - step;
      return j >= 0 && j < count ? j : -1;
  }
  return -1;
}

void PathMover::advance(float dt) {
  if (!moving_) return;
  if (paused_) {
    if (pauseLeft_ > 0.0f) {
      pauseLeft_ -= dt;
      if (pauseLeft_ <= 0.0f) resume();  // walking goes on from the next frame
    }
    return;
  }
  PathContainer* p = path.get();
  if (!p) {
    moving_ = false;
    return;
  }
  const int n = static_cast<int>(p->pointCount());
  // Points are child objects and may vanish between frames, so the indices are checked before use.
  if (from_ >= n || to_ >= n) {
    Log::warning(str("PathMover on ", object().path(), ": path ", p->object().path(),
                     " lost points during the walk; the walk ends"));
    moving_ = false;
    return;
  }
  float dist = std::max(0.0f, speed) * dt;
  // A short closed path at a high speed could be walked round many times in one frame; beyond a few laps
  // the rest of the distance is dropped.
  int passesLeft = 2 * n + 2;
  // Spends the frame's distance across segments: with 4 of 5 covered and 3 to go, 1 finishes this
  // segment and 2 carry over to the next.
  while (dist > 0.0f) {
    float seg = glm::distance(p->point(from_), p->point(to_));
    float rest = seg - along_;
    if (dist < rest) {
      along_ += dist;
      break;
    }
    // The remainder is negative when the segment has shrunk below along_; it then counts as
    // finished and costs no distance.
    dist -= std::max(0.0f, rest);
    lastPoint_ = to_;
    int next = nextPoint(to_, n);
    if (next < 0) {
      along_ = seg;  // stays on the last segment, at its end, still facing along it
      moving_ = false;
      break;
    }
    from_ = to_;
    to_ = next;
    along_ = 0.0f;
    // Also ends the loop when all points coincide, where the distance would never be used up.
    if (--passesLeft == 0) break;
  }
  place(*p, turnSpeed > 0.0f ? turnSpeed * dt : -1.0f);
}

void PathMover::place(PathContainer& p, float maxDegrees) {
  glm::vec3 a = p.point(from_);
  glm::vec3 b = p.point(to_);
  glm::vec3 d = b - a;
  float seg = glm::length(d);
  // Limiting along_ to the segment keeps the object from passing the end point if the points have
  // moved closer together.
  glm::vec3 pos = seg > kTiny ? a + d * (std::min(along_, seg) / seg) : b;
  Transform& t = transform();
  glm::quat look;
  if (facing && seg > kTiny && lookRotation(d / seg, look)) {
    if (maxDegrees >= 0.0f) look = Transform::rotateTowards(t.rotation(), look, maxDegrees);
    t.setPose(pos, look);
  } else {
    t.setPosition(pos);
  }
}

}  // namespace eng
