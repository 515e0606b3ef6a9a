#pragma once
// Collision: what onCollisionEnter hears about a solid contact that involves a dynamic body. Each side
// hears the other side. The pointers are valid during the handler only: keep a Ref if needed later.
#include <glm/glm.hpp>

namespace eng {

class Collider;
class RigidBody;
class SceneObject;

struct Collision {
  Collider* collider = nullptr;    // the other side's collider
  SceneObject* object = nullptr;   // that collider's own object (test its tag)
  RigidBody* rigidBody = nullptr;  // the other side's rigid body; null for a static collider
  // Velocity of the other side minus that of this side just before the contact (its length is the
  // impact speed).
  glm::vec3 relativeVelocity{0.0f};
  glm::vec3 point{0.0f};   // a contact point in world space
  glm::vec3 normal{0.0f};  // unit contact normal, pointing from the other side towards this side
};

}  // namespace eng
