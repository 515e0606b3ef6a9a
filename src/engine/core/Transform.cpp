/*
 * Keeps a tree of local positions, rotations and scales and derives world values from it on
 * demand. Setters store local values and call markDirty, which flags the whole subtree;
 * localToWorld later rebuilds and caches the matrices that are asked for. World-space setters
 * first convert their input into the parent's space. World rotation and scale are gathered by
 * walking up the parents, not taken from the matrix. Relinking goes through setParent, which
 * informs the owner once links and pose are final.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"

namespace eng {
namespace {
// One counter serves all transforms, so a later change always carries a higher version than an
// earlier one; the first number handed out is 2.
uint64_t nextVersion() {
  static uint64_t v = 1;
  return ++v;
}
}  // namespace

// Gives this transform and all its descendants the same new version, since a change here moves
// every one of them. Must run after the local fields or the parent link change, or cached world
// matrices go stale.
void Transform::markDirty() {
  uint64_t v = nextVersion();
  auto mark = [v](Transform* t) {
    t->dirty_ = true;
    t->version_ = v;
    // movedMark_ keeps a watched object from being reported again while its mark is still set.
    // noteMoved must not call back into markDirty, because the walk below is still using the
    // shared stack.
    if (t->watchIndex_ && !t->movedMark_) {
      t->movedMark_ = true;
      t->owner_.world().noteMoved(t->owner_);
    }
  };
  if (children_.empty()) {
    mark(this);
    return;
  }
  // An explicit stack, kept between calls: deep hierarchies must not recurse, and moving things is
  // what every frame does.
  thread_local std::vector<Transform*> stack;
  stack.clear();
  stack.push_back(this);
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    mark(t);
    for (Transform* c : t->children_) stack.push_back(c);
  }
}

void Transform::setLocalPosition(glm::vec3 p) {
  localPosition_ = p;
  markDirty();
}
void Transform::setLocalRotation(glm::quat q) {
  // Normalized on entry because the matrix and the inverse rotations used elsewhere expect a unit
  // quaternion.
  localRotation_ = glm::normalize(q);
  markDirty();
}
void Transform::setLocalScale(glm::vec3 s) {
  localScale_ = s;
  markDirty();
}
void Transform::setLocalPose(glm::vec3 p, glm::quat q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  markDirty();
}

glm::quat Transform::fromEuler(glm::vec3 d) {
  glm::vec3 r = glm::radians(d);
  // Roll about z, then pitch about x, then yaw about y (applied to vectors right to left).
  return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

// The angles describe the same rotation but need not be the ones given to fromEuler, as pitch
// comes from asin and stays within 90 degrees of level: (120, 0, 0) comes back as (60, 180, 180).
glm::vec3 Transform::toEuler(glm::quat q) {
  // Inverse of fromEuler (y-x-z order); degrees in [0, 360).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = -m[2][1];  // row 1 col 2 in column-major storage is m[2][1]
  // Rounding can push the value slightly past 1, where asin would return NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Within about 0.8 degrees of straight up or down, yaw and roll turn about nearly the same axis
  // and cannot be told apart, so the whole turn goes into yaw and roll is set to 0.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // Keeps tiny negative angles from showing as a full turn: -0.0001 would wrap to 359.9999 and
    // becomes 0, while -30 gives 330.
    if (w >= 359.9995f) w = 0.0f;
    return w;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const {
  return toEuler(localRotation_);
}
void Transform::setLocalEulerAngles(glm::vec3 degrees) {
  setLocalRotation(fromEuler(degrees));
}

// Recurses upwards only as far as the first clean ancestor. That is enough because markDirty flags
// whole subtrees, so a clean transform has no dirty ancestor. Though const, the call may write the
// cache.
const glm::mat4& Transform::localToWorld() const {
  if (dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::mat4 Transform::worldToLocal() const {
  return glm::inverse(localToWorld());
}

glm::vec3 Transform::position() const {
  return glm::vec3(localToWorld()[3]);
}

// Multiplying the local rotations keeps scale out of the result, which a rotation read from the
// matrix would have to separate first.
glm::quat Transform::rotation() const {
  glm::quat q = localRotation_;
  for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return glm::normalize(q);
}

glm::vec3 Transform::eulerAngles() const {
  return toEuler(rotation());
}

// A per-axis product that ignores rotation, so it is only approximate when a rotated child sits
// under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::setPosition(glm::vec3 p) {
  if (!parent_) {
    setLocalPosition(p);
    return;
  }
  setLocalPosition(glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)));
}

void Transform::setRotation(glm::quat q) {
  if (!parent_) {
    setLocalRotation(q);
    return;
  }
  // Solves parent * local = q for local, so that rotation() gives q back.
  setLocalRotation(glm::inverse(parent_->rotation()) * q);
}

// Sets both parts through setLocalPose so that the subtree is marked once, not twice.
void Transform::setPose(glm::vec3 p, glm::quat q) {
  if (!parent_) {
    setLocalPose(p, q);
    return;
  }
  setLocalPose(glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)),
               glm::inverse(parent_->rotation()) * q);
}

glm::vec3 Transform::forward() const {
  return glm::normalize(rotation() * glm::vec3(0, 0, 1));
}
glm::vec3 Transform::right() const {
  return glm::normalize(rotation() * glm::vec3(1, 0, 0));
}
glm::vec3 Transform::up() const {
  return glm::normalize(rotation() * glm::vec3(0, 1, 0));
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}
// Applies rotation only, so unlike transformPoint it ignores position and scale and keeps the
// vector's length.
glm::vec3 Transform::transformDirection(glm::vec3 local) const {
  return rotation() * local;
}

// Keeps the order of the remaining siblings. Local values and the dirty flag stay as they were, so
// the caller has to mark the subtree afterwards, as setParent does.
void Transform::detachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

// A null parent makes this a root; a new parent gets it as its last child. Without keepWorldPose
// the local values stay and the object moves with its new parent.
void Transform::setParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // A cycle would make every walk up the parents endless, so it is refused before anything
  // changes.
  if (parent == this || (parent && parent->isChildOf(*this)))
    throw std::invalid_argument(str("cannot make '", owner_.name(), "' a child of its own descendant"));
  // The world pose has to be read before the links change, since it depends on the old parents.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossyScale();
  bool wasRoot = parent_ == nullptr;
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    if (parent_) {
      localPosition_ = glm::vec3(parent_->worldToLocal() * glm::vec4(wp, 1.0f));
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
      glm::vec3 ps = parent_->lossyScale();
      // Divides out the new parent's scale per axis: world scale 6 under a parent at 2 gives local
      // 3. An axis where the parent is 0 takes the world value, avoiding a division by zero.
      localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  markDirty();
  owner_.parentChanged(wasRoot);
}

Transform& Transform::child(size_t i) const {
  if (i >= children_.size())
    throw std::out_of_range(
        str("'", owner_.name(), "' has no child ", i, " (it has ", children_.size(), ")"));
  return *children_[i];
}

// Looks at direct children only; among equal names the first in sibling order wins.
Transform* Transform::find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->owner_.name() == name) return c;
  return nullptr;
}

// Strict: a transform is not a child of itself, which is why setParent tests that case separately.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (Transform* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

// A root also gives 0, so the result alone does not tell it from a first child.
size_t Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

glm::vec3 Transform::moveTowards(glm::vec3 from, glm::vec3 to, float maxDistance) {
  glm::vec3 d = to - from;
  float len = glm::length(d);
  // Returning `to` itself lands exactly on the target without overshooting: from 0 to 10 with a
  // step of 3 gives 3, 6, 9, 10. The zero test prevents a division by zero when maxDistance is
  // negative.
  if (len <= maxDistance || len == 0.0f) return to;
  return from + d / len * maxDistance;
}

glm::quat Transform::rotateTowards(glm::quat from, glm::quat to, float maxDegrees) {
  from = glm::normalize(from);
  to = glm::normalize(to);
  // q and -q are the same rotation, hence the absolute value; the cap at 1 keeps acos in its
  // domain after rounding.
  float d = std::min(std::abs(glm::dot(from, to)), 1.0f);
  float angle = glm::degrees(2.0f * std::acos(d));
  if (angle <= maxDegrees || angle < 1e-4f) return to;
  if (glm::dot(from, to) < 0) to = -to;
  // The dot product is the cosine of half the angle, so `angle` is the full turn and the quotient
  // the share to cover: 30 of 90 degrees gives 1/3.
  return glm::normalize(glm::slerp(from, to, maxDegrees / angle));
}

}  // namespace eng
