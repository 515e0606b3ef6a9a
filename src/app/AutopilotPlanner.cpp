#include "app/AutopilotPlanner.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/motion/NavigationSystem.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"

namespace app {

const char* toString(AutopilotPlan::Source s) {
  switch (s) {
    case AutopilotPlan::Source::Roads:
      return "road network";
    case AutopilotPlan::Source::NavigationMesh:
      return "navigation mesh";
    case AutopilotPlan::Source::StraightLine:
      return "straight line";
  }
  return "?";
}

void AutopilotPlanner::readScene(eng::World& world) {
  roads_.reset();
  const nlohmann::json& settings = world.scenes().settings();
  if (!settings.is_object() || !settings.contains("roads")) return;
  std::string error;
  roads_ = AutopilotRoadGraph::fromJson(settings["roads"], error);
  if (!roads_)
    eng::Log::error(eng::str("scenes/", world.scenes().activeName(), ".json: settings.", error,
                             "; the autopilot plans on the navigation mesh instead"));
}

AutopilotPlan AutopilotPlanner::plan(eng::World& world, glm::vec3 from, glm::vec3 heading,
                                     const AutopilotGoal& goal) const {
  AutopilotPlan plan;
  const glm::vec3 h = flatUnit(goal.heading);
  // Where the way over the roads ends: for a spot, far enough back for a gentle merge and a straight run.
  const glm::vec3 lead = goal.park ? goal.spot - h * (kApproachRun + kMergeRun) : goal.spot;

  // Already on the spot's line and short of it, facing its way: straight in, no detour round the block.
  if (goal.park) {
    glm::vec3 to = goal.spot - from;
    float along = glm::dot(to, h), side = std::abs(glm::dot(to, rightOf(h)));
    if (glm::dot(flatUnit(heading), h) > 0.85f && side < 4.0f && along > 6.0f &&
        along < kApproachRun + kMergeRun + 6.0f) {
      float run = std::clamp(along - std::max(6.0f, 3.0f * side), 2.0f, kApproachRun);
      plan.path = AutopilotPath({from, goal.spot - h * run, goal.spot, goal.spot + h * kRunOut});
      plan.stopAt = plan.path.length() - kRunOut;
      plan.approachFrom = std::max(0.0f, plan.stopAt - run);
      plan.source = roads_ ? AutopilotPlan::Source::Roads : AutopilotPlan::Source::StraightLine;
      return plan;
    }
  }

  std::vector<glm::vec3> way;
  if (roads_) {
    way = roads_->route(from, heading, lead, h);
    if (!way.empty()) plan.source = AutopilotPlan::Source::Roads;
  }
  if (way.empty()) {
    if (auto* nav = world.findSystem<eng::NavigationSystem>(); nav && nav->hasMesh()) {
      eng::NavPath p = nav->findPath(from, lead);
      if (p.complete && p.points.size() >= 2) {
        way = p.points;
        plan.source = AutopilotPlan::Source::NavigationMesh;
      }
    }
  }
  if (way.empty()) {
    way = {from, lead};
    plan.source = AutopilotPlan::Source::StraightLine;
  }

  std::vector<glm::vec3> points = way;
  if (goal.park) {
    // The straight run starts no nearer the way's end than needed to merge over.
    float left = glm::dot(goal.spot - way.back(), h);
    float run = std::clamp(left - 8.0f, 5.0f, kApproachRun);
    if (left < 6.0f) {
      // The way ends beside or past the spot: go straight for it.
      points.pop_back();
      if (points.empty()) points.push_back(from);
    }
    points.push_back(goal.spot - h * run);
    points.push_back(goal.spot);
    points.push_back(goal.spot + h * kRunOut);
    plan.path = AutopilotPath(points);
    plan.stopAt = plan.path.length() - kRunOut;
    plan.approachFrom = std::max(0.0f, plan.stopAt - run);
  } else {
    points.push_back(goal.spot);
    plan.path = AutopilotPath(points);
    plan.stopAt = plan.path.length();
    plan.approachFrom = plan.stopAt;
    if (!goal.stop && !plan.path.empty()) {
      // Through the goal and on.
      points.push_back(goal.spot + plan.path.directionAt(plan.stopAt) * kRunOut * 2.0f);
      plan.path = AutopilotPath(points);
    }
  }
  return plan;
}

}  // namespace app
