#pragma once
// RouteGuide: the way to the active stop for a player's guidance. Asked with the taxi's pose, it returns
// the shortest legal route over the road network (lanes in their direction of travel, the last stretch
// into the stop) and its length. It plans with the same planner the autopilot drives by, so a route the
// guide shows is one the autopilot can drive.
//
// Planning costs a search over the network: the guide plans again only when the stop changed or the taxi
// strayed from the route, and then at most a few times a second (`replanEvery`). Between plans the
// route is the rest of the last one from where the taxi is along it.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "route/RoutePlanner.h"

namespace eng {
class World;
class SceneObject;
}  // namespace eng

namespace route {

struct GuideRoute {
  std::vector<glm::vec3> points;  // from the taxi to the stop, on the ground
  float length = 0.0f;            // metres along `points`
  bool pickUp = true;             // the stop is a pick-up (else a drop-off)
  glm::vec3 stop{0.0f};           // where the taxi should stand
  RoutePlan::Source source = RoutePlan::Source::StraightLine;
};

class RouteGuide {
 public:
  double replanEvery = 0.5;    // seconds of unscaled time between plans while the taxi moves
  float strayDistance = 6.0f;  // metres off the route that call for a new plan at once

  // The route from `from` (facing `heading`) to the active stop; nothing while there is none.
  const std::optional<GuideRoute>& query(eng::World& world, glm::vec3 from, glm::vec3 heading);
  // Forgets the last plan (the next query plans at once).
  void reset();

 private:
  void readScene(eng::World& world);

  RoutePlanner planner_;
  eng::Ref<eng::SceneObject> sentinel_;  // an object of the scene planned on, gone once another loads
  eng::Ref<eng::SceneObject> stop_;
  std::optional<GuideRoute> route_;
  RoutePath path_;
  float stopAt_ = 0.0f;  // arc length of the stop on path_
  double plannedAt_ = -1e9;
  float at_ = 0.0f;  // arc length of the taxi on path_ at the last query
};

}  // namespace route
