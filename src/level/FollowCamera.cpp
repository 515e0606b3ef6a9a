/*
 * Trails the taxi with a smoothed camera that looks at a point just above it. Each update finds
 * the target, works out the ideal spot behind it and moves part of the way there; a newly found
 * target is jumped to instead. place does the work for both the smooth and the immediate move,
 * which differ only in the blend they pass.
 */
#include "level/FollowCamera.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "level/PickandDropController.h"

namespace game {
namespace {

// Rotation whose +z looks along `dir` with +y as near world up as possible.
bool lookAlong(glm::vec3 dir, glm::quat& out) {
  float len = glm::length(dir);
  // Also keeps the division below away from zero.
  if (len < 1e-4f) return false;
  dir /= len;
  glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), dir);
  float r = glm::length(right);
  // A direction straight up or down has no sideways axis against world up; out is then left unset
  // and the caller must not use it.
  if (r < 1e-4f) return false;
  right /= r;
  glm::vec3 up = glm::cross(dir, right);
  // The three axes are the matrix columns. For dir (0, 0, 1) they come out as (1, 0, 0), (0, 1, 0)
  // and (0, 0, 1), which is no rotation.
  out = glm::normalize(glm::quat_cast(glm::mat3(right, up, dir)));
  return true;
}

}  // namespace

void FollowCamera::describe(eng::Type<FollowCamera>& t) {
  t.field("target", &FollowCamera::target);
  t.field("distance", &FollowCamera::distance);
  t.field("height", &FollowCamera::height);
  t.field("lookHeight", &FollowCamera::lookHeight);
  t.field("followRate", &FollowCamera::followRate);
  t.op("SnapToTarget", &FollowCamera::SnapToTarget);
}

eng::SceneObject* FollowCamera::currentTarget() {
  if (eng::SceneObject* o = target.get(); o && o->activeInHierarchy()) return o;
  if (auto* taxi = world().findFirst<PickandDropController>()) {
    target = &taxi->object();
    snapNext_ = true;  // a new target: no sweep across the map towards it
    return &taxi->object();
  }
  return nullptr;
}

void FollowCamera::place(float blend) {
  // Must come before snapNext_ is read, since finding a new target sets that flag.
  eng::SceneObject* taxi = currentTarget();
  if (!taxi) return;
  if (snapNext_) {
    snapNext_ = false;
    blend = 1.0f;
  }
  eng::Transform& t = taxi->transform();
  glm::vec3 back = t.forward();
  // Flattened so that a taxi on a slope does not push the camera up or down.
  back.y = 0;
  if (glm::length(back) < 1e-3f) back = glm::vec3(0, 0, 1);
  back = glm::normalize(back);
  // back points the way the taxi faces, hence the minus. A taxi at (10, 0, 20) facing +z with the
  // default distances puts the camera at (10, 4, 11).
  glm::vec3 wanted = t.position() - back * distance + glm::vec3(0, height, 0);
  glm::vec3 pos = transform().position();
  pos += (wanted - pos) * blend;
  glm::quat look;
  // Aimed from the blended position, not the wanted one, so the taxi stays centred while the
  // camera lags behind.
  if (lookAlong(t.position() + glm::vec3(0, lookHeight, 0) - pos, look)) {
    transform().setPose(pos, look);
  } else {
    transform().setPosition(pos);
  }
}

void FollowCamera::update() {
  float dt = eng::Time::deltaTime();
  // The exponential makes the catch-up independent of frame rate for a still target: two short
  // frames cover the same share as one long one. At rate 4, a frame of 0.1 seconds closes about 33
  // percent of the gap.
  place(1.0f - std::exp(-followRate * dt));
}

void FollowCamera::SnapToTarget() {
  place(1.0f);
}

}  // namespace game
