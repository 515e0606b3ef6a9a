#pragma once
// NavigationSystem: the navigation service of a world. When a scene goes live it builds the navigation
// mesh from every enabled NavigationSurface and drives the NavAgents over it with a crowd (route
// planning, steering, avoidance between agents) in step 5 of the frame, in scaled time: at time scale 0
// nothing moves.
//
// Other engine code (and the autopilot) asks it for routes and mesh points:
//   auto& nav = world.system<NavigationSystem>();
//   NavPath route = nav.findPath(from, to);          // corners to drive through
//   if (auto p = nav.nearestPoint(spot)) ...          // the mesh point near a spot
//   nav.isConnected()                                 // one piece: every point reaches every other
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/motion/NavMesh.h"

namespace eng {

class NavAgent;

class NavigationSystem final : public System {
 public:
  explicit NavigationSystem(World& world);
  ~NavigationSystem() override;

  void advance(float dt) override;
  void sceneLoaded() override;

  // Builds the mesh again from the surfaces now live (after objects were created or moved) and puts
  // every agent back on it, keeping its destination. When the surfaces and settings are exactly those of
  // the current mesh (a level loaded again), the mesh and the agents are left as they are.
  const NavBuildReport& rebuild();
  const NavBuildReport& lastBuild() const { return report_; }
  bool hasMesh() const { return !mesh_.empty(); }
  const NavMesh& mesh() const { return mesh_; }
  // The settings of the last build (the scene's "navigation" settings over the defaults).
  const NavSettings& settings() const { return mesh_.settings(); }

  // How far around a point the mesh is searched: for agents joining, destinations and the queries below.
  glm::vec3 searchExtents() const;
  // The route between the mesh points nearest `from` and `to`; empty when either is off the mesh.
  NavPath findPath(glm::vec3 from, glm::vec3 to) const;
  std::optional<glm::vec3> nearestPoint(glm::vec3 p) const;
  int islandCount() const { return mesh_.islandCount(); }
  bool isConnected() const { return islandCount() == 1; }

  // Agents currently on the mesh.
  int agentCount() const;

 private:
  friend class NavAgent;
  struct Crowd;

  void attach(NavAgent& agent);
  void detach(NavAgent& agent);
  bool place(NavAgent& agent);
  void removeFromCrowd(NavAgent& agent);
  void applyDestination(NavAgent& agent);
  void resetDestination(NavAgent& agent);
  void pushParameters(NavAgent& agent);
  void makeCrowd(int capacity);
  void follow(NavAgent& agent, float dt);
  void checkArrival(NavAgent& agent);
  void steerWithoutBraking(NavAgent& agent, float dt);
  float remainingDistance(const NavAgent& agent) const;
  bool pathPending(const NavAgent& agent) const;
  glm::vec3 velocity(const NavAgent& agent) const;
  NavSettings readSceneSettings() const;

  World& world_;
  NavMesh mesh_;
  NavBuildReport report_;
  NavGeometry builtGeometry_;      // what the current mesh was built from
  NavSettings requestedSettings_;  // and with (before the build's own adjustments)
  std::unique_ptr<Crowd> crowd_;
  std::vector<Ref<NavAgent>> agents_;  // started and enabled, on the mesh or waiting to get on it
};

}  // namespace eng
