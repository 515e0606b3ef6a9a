#pragma once
// Collider: the physical shape of a scene object. Solid colliders below a rigid body (and not below a
// nearer one) make up that body's shape; solid colliders with no rigid body above are static and follow
// their transform when code moves them. A trigger collider (isTrigger) is a volume of its own that
// follows its transform and reports overlaps instead of colliding.
//
// Trigger events are per pair of colliders: one trigger and one solid, at least one of them under a rigid
// body (kinematic counts), never two colliders of the same body. Enter is heard in the physics step in
// which the pair starts to overlap, exit in the step in which it stops. Both sides hear it: the handlers
// of the collider's own object and, when different, of the rigid body's object run, each with the OTHER
// side's collider. Disabling or removing a collider, or deactivating or destroying its object, ends its
// pairs without an exit; a collider enabled inside a volume enters in the next step.
//
// A trigger volume that only matters for some colliders says so with pairsWith: it then pairs only with
// colliders whose object carries one of those tags, and neither side hears the others (an activity zone
// that only waits for the taxi is never tested against the city's cars and people). Empty: every tag.
//
// Shape fields, pairsWith and the object's tag are read (with the object's scale) when the collider is
// enabled; to change them later, disable and enable the collider.
//
// Trigger volumes are tested once per physics step, with no sweep: keep them thicker than the fastest
// car moves in a step (about 0.6 m at 120 km/h). A trigger volume under a rigid body that touches the
// ground or a building is a pair tested every step; keep moving volumes clear of the road surface.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class PhysicsWorld;
class RigidBody;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
 public:
  Collider();

  glm::vec3 center{0.0f};  // in the object's local space
  bool isTrigger = false;
  std::vector<std::string> pairsWith;  // trigger volumes only; see above

  virtual ColliderShape shape() const = 0;

  // The rigid body this collider belongs to: the nearest enabled one on its object or above it; null for
  // a static collider.
  RigidBody* attachedRigidBody() const;

  void onEnable() final;
  void onDisable() final;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  int slot_ = -1;       // record in the physics world while enabled
  uint64_t order_ = 0;  // creation order: events of one step are delivered in this order
};

}  // namespace eng
