#pragma once
// NavAgent: drives its scene object over the navigation mesh to a destination. The navigation system
// plans the route, steers around other agents and moves the object each frame (step 5, scaled time),
// turning it to face where it goes; a kinematic body on the object follows the transform.
//
// The agent joins the mesh when it starts (and again when re-enabled), at the mesh point nearest its
// object; it leaves when disabled or destroyed. An object placed too far from any walkable surface
// stays where it is, reports isOnNavMesh() false and logs one warning; moving it near the mesh retries.
// Moving the object from elsewhere (a script placing it) puts the agent at the new place.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class Type;
class NavigationSystem;

class NavAgent : public Component {
 public:
  float speed = 5.0f;             // maximum speed, world units per second
  float acceleration = 8.0f;      // units per second squared
  float radius = 1.0f;            // how much room the agent claims among the others
  float angularSpeed = 120.0f;    // degrees per second the object turns to face its way
  float stoppingDistance = 0.0f;  // arrived when this near the destination (along the route)
  bool autoBraking = true;        // slow down approaching the destination; false: full speed to it
  float heightAboveMesh = 0.0f;   // the object's origin sits this far above the mesh surface

  static void describe(Type<NavAgent>& t);

  // Drives to the mesh point nearest `target`, searched within a few metres (see
  // NavigationSystem::searchExtents); with no mesh point that near, the agent logs a warning and stands.
  // Before the agent is on the mesh the destination is kept and taken up when it joins.
  void setDestination(glm::vec3 target);
  // Forgets the destination and brakes.
  void resetDestination();
  bool hasDestination() const { return hasDestination_; }
  glm::vec3 destination() const { return destination_; }

  // 0 makes the agent stand where it is at once (and stay put when others push); a lower speed than the
  // current one takes effect at once too.
  void setMaxSpeed(float s) { speed = s < 0.0f ? 0.0f : s; }
  float maxSpeed() const { return speed; }

  // Route length still ahead; the straight distance while the route is being planned; 0 with no
  // destination.
  float remainingDistance() const;
  // Within stoppingDistance (or a few centimetres) of the destination, reached over a complete route.
  bool hasArrived() const { return arrived_; }
  // Whether the route to the current destination is still being worked out.
  bool pathPending() const;
  glm::vec3 velocity() const;
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class NavigationSystem;
  NavigationSystem* system() const;

  int crowdIndex_ = -1;
  bool attached_ = false;        // listed by the system (started and enabled)
  glm::vec3 destination_{0.0f};  // as asked; the crowd holds the point snapped onto the mesh
  bool hasDestination_ = false;
  bool arrived_ = false;
  bool coasting_ = false;        // without auto braking: the last straight stretch at full speed
  glm::vec3 snapped_{0.0f};      // the destination on the mesh
  uint64_t writtenVersion_ = 0;  // transform version after our last write
  glm::vec3 writtenPosition_{0.0f};
  uint64_t failedVersion_ = 0;  // transform version at the last failed placement
  float pushedSpeed_ = -1.0f, pushedAcceleration_ = -1.0f, pushedRadius_ = -1.0f;
};

}  // namespace eng
