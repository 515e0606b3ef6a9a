#pragma once
// PhysicsWorld: the engine's physics service (Bullet behind this interface). Each fixed step of the frame
// loop it takes the poses of kinematic bodies, static colliders and trigger volumes from their transforms
// (and of dynamic bodies whose transform code moved), steps the simulation exactly once, writes dynamic
// bodies' poses back, then delivers the step's trigger and collision events in a stable order: exits,
// then enters, then collisions, each sorted by the colliders' creation order.
//
// Components register themselves when enabled (Collider, RigidBody, VehicleController); structural
// changes made inside event handlers take effect before the next step or query.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"

namespace eng {

class Collider;
class RigidBody;
class VehicleController;

// What a query looks at.
enum QueryMask : uint32_t {
  kQueryStatic = 1,     // colliders without a rigid body
  kQueryDynamic = 2,    // colliders of dynamic bodies
  kQueryKinematic = 4,  // colliders of kinematic bodies
  kQueryTriggers = 24,  // trigger volumes
  kQuerySolids = kQueryStatic | kQueryDynamic | kQueryKinematic,
  kQueryAll = kQuerySolids | kQueryTriggers,
};

struct QueryFilter {
  uint32_t mask = kQuerySolids;
  const RigidBody* ignoreBody = nullptr;  // skip every collider of this body
};

// The pointers are valid until the end of the frame.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;
};

class PhysicsWorld final : public System {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  void fixedStep(float dt) override;

  glm::vec3 gravity() const;
  void setGravity(glm::vec3 g);

  // How well tyres hold the road, as a share of each car's own frictionSlip (1: dry). Applied to every
  // vehicle's wheels from the next step on; a wet road is below 1. Clamped to 0.05..2.
  float roadGrip() const { return roadGrip_; }
  void setRoadGrip(float grip);

  // Queries see every collider where its transform puts it when the query is made, moved since the last
  // step or not. Only what moved is brought up to date, so a query costs nothing extra when nothing did.
  // The first collider the ray from `origin` along `direction` meets within `maxDistance`.
  bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
               const QueryFilter& filter = {});
  // The first collider a sphere of `radius` meets as it moves from `origin` along `direction` within
  // `maxDistance` (hit.distance is how far its centre got). Colliders the sphere already overlaps where
  // it starts are not seen: start from a free place.
  bool sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                  const QueryFilter& filter = {});
  // Colliders that overlap the box, in creation order.
  std::vector<Collider*> overlapBox(glm::vec3 center, glm::vec3 halfExtents,
                                    glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                    const QueryFilter& filter = {});

  struct Stats {
    int bodies = 0;
    int colliders = 0;
    int triggerPairs = 0;
    int contactPairs = 0;
  };
  Stats stats() const;

  // Called once for every event as it is delivered, before the handlers of either side run: for tools
  // and tests that record what a run heard. For trigger events `a` is the trigger volume; for collisions
  // `a` is the collider enabled first. The references are valid during the call only.
  enum class EventKind { Exit, Enter, Collision };  // the order in which a step delivers them
  using EventObserver = std::function<void(EventKind kind, const Collider& a, const Collider& b)>;
  void setEventObserver(EventObserver observer);

 private:
  friend class Collider;
  friend class RigidBody;
  friend class VehicleController;
  struct Impl;

  void attach(Collider& c);
  void detach(Collider& c);
  void attach(RigidBody& b);
  void detach(RigidBody& b);
  void attach(VehicleController& v);
  void detach(VehicleController& v);
  glm::vec3 velocity(const RigidBody& b, bool angular) const;
  void setVelocity(RigidBody& b, glm::vec3 v, bool angular);
  void applyKinematic(RigidBody& b);
  // The nearest enabled rigid body on the object of `t` or above it.
  static RigidBody* bodyAbove(const Transform& t);

  std::unique_ptr<Impl> impl_;
  float roadGrip_ = 1.0f;
};

}  // namespace eng
