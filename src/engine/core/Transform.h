#pragma once
// Transform: the pose of a scene object. Local position, rotation (a unit quaternion) and scale relative
// to the parent; the world pose follows from the parent chain and is cached until something above changes.
// Axes: +x right, +y up, +z forward.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }

  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  void setLocalPosition(glm::vec3 p);
  void setLocalRotation(glm::quat q);
  void setLocalScale(glm::vec3 s);
  void setLocalPose(glm::vec3 p, glm::quat q);
  // Euler angles in degrees, applied as in the scene files: yaw about y, then pitch about x, then roll z.
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(glm::vec3 degrees);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const;
  void setPosition(glm::vec3 p);
  void setRotation(glm::quat q);
  void setPose(glm::vec3 p, glm::quat q);

  glm::vec3 forward() const;  // world +z of this object
  glm::vec3 right() const;
  glm::vec3 up() const;
  const glm::mat4& localToWorld() const;
  glm::mat4 worldToLocal() const;
  glm::vec3 transformPoint(glm::vec3 local) const;
  glm::vec3 inverseTransformPoint(glm::vec3 world) const;
  glm::vec3 transformDirection(glm::vec3 local) const;
  // Lossy world scale (the diagonal of the accumulated scale).
  glm::vec3 lossyScale() const;

  Transform* parent() const { return parent_; }
  // Re-parents; with keepWorldPose the object stays where it is in the world (as far as scale allows).
  void setParent(Transform* parent, bool keepWorldPose = true);
  size_t childCount() const { return children_.size(); }
  Transform& child(size_t i) const;              // throws std::out_of_range
  Transform* find(std::string_view name) const;  // direct child by name, first match
  const std::vector<Transform*>& children() const { return children_; }
  bool isChildOf(const Transform& ancestor) const;
  size_t siblingIndex() const;

  // Bumped whenever the world pose of this transform may have changed; engine services that mirror
  // the pose elsewhere (physics bodies, navigation agents) compare it to what they last wrote.
  uint64_t version() const { return version_; }

  // The physics world's index for this transform (0: none). While one is set, a change of the world
  // pose puts the object on the world's list of moved objects, once until the physics world takes the
  // list (World::takeMoved), so that it mirrors only what moved instead of checking everything.
  uint32_t watchIndex() const { return watchIndex_; }
  void setWatchIndex(uint32_t index) { watchIndex_ = index; }
  void clearMovedMark() { movedMark_ = false; }

  // Turns `from` towards `to` by at most maxDegrees (the shorter way).
  static glm::quat rotateTowards(glm::quat from, glm::quat to, float maxDegrees);
  static glm::vec3 moveTowards(glm::vec3 from, glm::vec3 to, float maxDistance);
  static glm::quat fromEuler(glm::vec3 degrees);
  static glm::vec3 toEuler(glm::quat q);

 private:
  friend class SceneObject;
  friend class World;
  void markDirty();
  void detachFromParent();

  SceneObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 world_{1.0f};
  mutable bool dirty_ = true;
  bool movedMark_ = false;  // on the world's moved list
  uint32_t watchIndex_ = 0;
  uint64_t version_ = 1;
};

}  // namespace eng
