#pragma once
// RigidBody: makes its object (and the solid colliders below it that have no nearer rigid body) one
// simulated body. A dynamic body moves under gravity, contacts and its velocity and writes its pose to the
// object's transform after each physics step; moving the transform from code teleports it. A kinematic
// body follows its transform (path movers, tweens, navigation agents move it), pushes dynamic bodies and
// takes part in trigger events; its velocity is measured from how it moved.
//
// The centre of mass is the volume-weighted centre of the body's solid colliders plus
// centerOfMassOffset (a vehicle places it itself).
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class PhysicsWorld;
template <class T>
class Type;

class RigidBody : public Component {
 public:
  float mass = 1.0f;  // kg
  // Reading this field is always right; changing it (from code, a script or a scene) takes effect at the
  // next physics step at the latest, exactly as setKinematic does.
  bool isKinematic = false;
  bool useGravity = true;
  float linearDamping = 0.0f;    // fraction of velocity lost per second
  float angularDamping = 0.05f;  // fraction of angular velocity lost per second
  glm::vec3 centerOfMassOffset{0.0f};

  static void describe(Type<RigidBody>& t);

  // World-space velocity in m/s (kinematic: measured over the last physics step).
  glm::vec3 velocity() const;
  // Ignored while kinematic.
  void setVelocity(glm::vec3 v);
  glm::vec3 angularVelocity() const;  // radians per second, world space
  void setAngularVelocity(glm::vec3 w);

  // On: the body stops where it stands (both velocities zero) and from then on follows its transform.
  // Off: it is simulated again, starting from rest.
  void setKinematic(bool on);

  void onEnable() final;
  void onDisable() final;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  int slot_ = -1;
  glm::vec3 pendingVelocity_{0.0f};  // set before the body exists in the physics world
  glm::vec3 pendingAngular_{0.0f};
};

}  // namespace eng
