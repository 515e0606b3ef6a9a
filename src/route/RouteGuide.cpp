#include "route/RouteGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "route/ActiveStop.h"

namespace route {

void RouteGuide::reset() {
  route_.reset();
  path_ = RoutePath();
  stop_.reset();
  plannedAt_ = -1e9;
  at_ = 0.0f;
}

void RouteGuide::readScene(eng::World& world) {
  reset();
  sentinel_.reset();
  for (eng::SceneObject* r : world.roots())
    if (!r->keepAcrossLoads()) {
      sentinel_ = r;
      break;
    }
  planner_.readScene(world);
}

const std::optional<GuideRoute>& RouteGuide::query(eng::World& world, glm::vec3 from, glm::vec3 heading) {
  if (!sentinel_) readScene(world);
  eng::SceneObject* point = ActiveStop::find(world);
  if (!point) {
    reset();
    return route_;
  }
  const double now = world.unscaledTime();
  float lateral = 0.0f;
  // Searched from a little behind the last point reached only: a route round a block passes close to
  // itself, and the taxi must not skip ahead to the later stretch.
  float at = path_.empty() ? 0.0f : path_.project(from, std::max(0.0f, at_ - 5.0f), stopAt_, &lateral);
  const bool strayed = path_.empty() || std::abs(lateral) > strayDistance;
  if (!(stop_ == point) || (strayed && now - plannedAt_ >= replanEvery)) {
    std::optional<RouteGoal> goal = ActiveStop::goalFor(*point);
    if (!goal) {
      reset();
      return route_;
    }
    RoutePlan plan = planner_.plan(world, from, heading, *goal);
    stop_ = point;
    plannedAt_ = now;
    // The plan starts where it joins the lane; the guidance starts at the taxi.
    std::vector<glm::vec3> points = plan.path.points();
    float joined = 0.0f;
    if (!points.empty() && glm::length(ground(points.front() - from)) > 0.5f) {
      joined = glm::length(ground(points.front() - from));
      points.insert(points.begin(), from);
    }
    path_ = RoutePath(std::move(points));
    stopAt_ = plan.stopAt + joined;
    route_.emplace();
    route_->pickUp = point->compareTag("PickPoint");
    route_->stop = goal->spot;
    route_->source = plan.source;
    at = 0.0f;
  }
  // Between plans the route starts where the taxi is now along the planned path.
  at_ = at;
  route_->points = path_.between(at, stopAt_);
  route_->length = std::max(0.0f, stopAt_ - at);
  return route_;
}

}  // namespace route
