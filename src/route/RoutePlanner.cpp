#include "route/RoutePlanner.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/motion/NavigationSystem.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"

namespace route {

const char* toString(RoutePlan::Source s) {
  switch (s) {
    case RoutePlan::Source::Roads:
      return "road network";
    case RoutePlan::Source::NavigationMesh:
      return "navigation mesh";
    case RoutePlan::Source::StraightLine:
      return "straight line";
  }
  return "?";
}

bool ZebraCrossing::contains(glm::vec3 p) const {
  glm::vec3 d = p - centre;
  glm::vec3 across = rightOf(along);
  return std::abs(d.x * along.x + d.z * along.z) <= halfAlong &&
         std::abs(d.x * across.x + d.z * across.z) <= halfAcross;
}

namespace {

// A stripe of a zebra crossing: a unit plane scaled on the ground, its long side the way it runs.
struct Stripe {
  glm::vec3 centre, along;
  float halfLength, halfWidth;
};

void findStripes(const eng::Transform& t, std::vector<Stripe>& out) {
  if (t.object().name().rfind("Zebra", 0) == 0) {
    glm::vec3 s = t.lossyScale();
    glm::vec3 x = flatUnit(t.right()), z = flatUnit(t.forward());
    bool longX = std::abs(s.x) > std::abs(s.z);
    out.push_back({t.position(), longX ? x : z, 0.5f * std::abs(longX ? s.x : s.z),
                   0.5f * std::abs(longX ? s.z : s.x)});
  }
  for (const eng::Transform* child : t.children()) findStripes(*child, out);
}

// Stripes side by side (a stripe's width or so apart, running the same way) make one crossing.
std::vector<ZebraCrossing> groupStripes(const std::vector<Stripe>& stripes) {
  std::vector<ZebraCrossing> zebras;
  std::vector<int> group(stripes.size(), -1);
  for (size_t i = 0; i < stripes.size(); ++i) {
    if (group[i] >= 0) continue;
    std::vector<size_t> members{i};
    group[i] = static_cast<int>(zebras.size());
    for (size_t k = 0; k < members.size(); ++k) {
      const Stripe& a = stripes[members[k]];
      for (size_t j = 0; j < stripes.size(); ++j) {
        const Stripe& b = stripes[j];
        if (group[j] >= 0 || std::abs(glm::dot(a.along, b.along)) < 0.95f) continue;
        if (glm::length(ground(a.centre - b.centre)) > 4.0f * a.halfWidth + 0.6f) continue;
        group[j] = group[i];
        members.push_back(j);
      }
    }
    ZebraCrossing z;
    z.along = stripes[i].along;
    for (size_t m : members) z.centre += stripes[m].centre / static_cast<float>(members.size());
    const glm::vec3 across = rightOf(z.along);
    for (size_t m : members) {
      const Stripe& s = stripes[m];
      z.halfAlong = std::max(z.halfAlong, s.halfLength + std::abs(glm::dot(s.centre - z.centre, z.along)));
      z.halfAcross = std::max(z.halfAcross, s.halfWidth + std::abs(glm::dot(s.centre - z.centre, across)));
    }
    zebras.push_back(z);
  }
  return zebras;
}

}  // namespace

void RoutePlanner::readScene(eng::World& world) {
  roads_.reset();
  zebras_.clear();
  std::vector<Stripe> stripes;
  for (const eng::SceneObject* root : world.roots()) findStripes(root->transform(), stripes);
  zebras_ = groupStripes(stripes);
  const nlohmann::json& settings = world.scenes().settings();
  if (!settings.is_object() || !settings.contains("roads")) return;
  std::string error;
  roads_ = RoadGraph::fromJson(settings["roads"], error);
  if (roads_) junctions_ = roads_->junctions();
  if (!roads_)
    eng::Log::error(eng::str("scenes/", world.scenes().activeName(), ".json: settings.", error,
                             "; the autopilot plans on the navigation mesh instead"));
}

std::optional<RoutePlan> RoutePlanner::besideLane(glm::vec3 from, glm::vec3 heading, const RouteGoal& goal,
                                                  float carHalfWidth) const {
  const glm::vec3 h = flatUnit(goal.heading);
  auto lane = roads_->laneBeside(goal.spot, h, 8.0f);
  if (!lane) return std::nullopt;
  // How far the taxi must leave its lane for its whole body to lie well inside the spot's volumes: no
  // farther, so that it swings in within the spot's own length (a bay between parked cars leaves no room
  // for more) and never comes near the kerb.
  const glm::vec3 right = rightOf(h);
  const float offset = glm::dot(goal.spot - lane->point, right);  // the spot's line from the lane
  const float keep = std::max(0.0f, goal.halfWidth + carHalfWidth - kOverlap);
  const float shift = std::abs(offset) > keep ? std::abs(offset) - keep : 0.0f;
  const float side = offset >= 0.0f ? 1.0f : -1.0f;
  const float bend = std::clamp(3.5f * shift + 1.0f, 3.0f, 9.0f);
  const glm::vec3 stop = lane->point + right * (side * shift);
  const glm::vec3 turnIn = lane->point - h * bend;

  std::vector<glm::vec3> points;
  // Already in that lane a little short of the spot: straight on. Otherwise over the roads to the lane.
  const float along = glm::dot(turnIn - from, h), across = std::abs(glm::dot(from - lane->point, right));
  if (glm::dot(flatUnit(heading), h) > 0.9f && across < 1.5f && along > 1.0f && along < 40.0f) {
    points.push_back(from);
  } else {
    points = roads_->route(from, heading, turnIn - h * 6.0f, h);
    if (points.empty()) return std::nullopt;
  }
  points.push_back(turnIn);
  for (int i = 1; i <= 8; ++i) {
    float u = static_cast<float>(i) / 8.0f;
    float swing = u * u * (3.0f - 2.0f * u);  // smooth in and out: straight at both ends
    points.push_back(turnIn + h * (bend * u) + right * (side * shift * swing));
  }
  points.push_back(stop + h * kRunOut);
  RoutePlan plan;
  plan.path = RoutePath(points);
  plan.stopAt = plan.path.length() - kRunOut;
  plan.approachFrom = std::max(0.0f, plan.stopAt - bend);
  plan.source = RoutePlan::Source::Roads;
  plan.fromLane = true;
  return plan;
}

void RoutePlanner::mark(RoutePlan& plan) const {
  plan.crossings.clear();
  plan.zebras.clear();
  const RoutePath& path = plan.path;
  if (path.empty()) return;
  // Each stretch of the path on a crossing's stripes (a route round a block may pass one twice).
  for (const ZebraCrossing& z : zebras_) {
    RoutePlan::Span span{0.0f, -1.0f};
    for (float s = 0.0f;; s = std::min(path.length(), s + 0.25f)) {
      const bool on = z.contains(path.pointAt(s));
      if (on && span.to < span.from) span.from = s;
      if (on) span.to = s;
      if ((!on || s >= path.length()) && span.to >= span.from) {
        plan.zebras.push_back(span);
        span = {0.0f, -1.0f};
      }
      if (s >= path.length()) break;
    }
  }
  std::sort(plan.zebras.begin(), plan.zebras.end(),
            [](const RoutePlan::Span& a, const RoutePlan::Span& b) { return a.from < b.from; });
  for (const glm::vec3& j : junctions_) {
    float lateral = 0.0f;
    float s = path.project(j, 0.0f, path.length(), &lateral);
    if (std::abs(lateral) < 1.0f && glm::length(ground(path.pointAt(s) - j)) < 1.0f)
      plan.crossings.push_back(s);
  }
  std::sort(plan.crossings.begin(), plan.crossings.end());
}

RoutePlan RoutePlanner::plan(eng::World& world, glm::vec3 from, glm::vec3 heading, const RouteGoal& goal,
                             float carHalfWidth) const {
  RoutePlan plan = route(world, from, heading, goal, carHalfWidth);
  mark(plan);
  return plan;
}

RoutePlan RoutePlanner::route(eng::World& world, glm::vec3 from, glm::vec3 heading, const RouteGoal& goal,
                              float carHalfWidth) const {
  if (goal.park && roads_)
    if (auto beside = besideLane(from, heading, goal, carHalfWidth)) return *beside;
  RoutePlan plan;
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
      plan.path = RoutePath({from, goal.spot - h * run, goal.spot, goal.spot + h * kRunOut});
      plan.stopAt = plan.path.length() - kRunOut;
      plan.approachFrom = std::max(0.0f, plan.stopAt - run);
      plan.source = roads_ ? RoutePlan::Source::Roads : RoutePlan::Source::StraightLine;
      return plan;
    }
  }

  std::vector<glm::vec3> way;
  if (roads_) {
    way = roads_->route(from, heading, lead, h);
    if (!way.empty()) plan.source = RoutePlan::Source::Roads;
  }
  if (way.empty()) {
    if (auto* nav = world.findSystem<eng::NavigationSystem>(); nav && nav->hasMesh()) {
      eng::NavPath p = nav->findPath(from, lead);
      if (p.complete && p.points.size() >= 2) {
        way = p.points;
        plan.source = RoutePlan::Source::NavigationMesh;
      }
    }
  }
  if (way.empty()) {
    way = {from, lead};
    plan.source = RoutePlan::Source::StraightLine;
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
    plan.path = RoutePath(points);
    plan.stopAt = plan.path.length() - kRunOut;
    plan.approachFrom = std::max(0.0f, plan.stopAt - run);
  } else {
    points.push_back(goal.spot);
    plan.path = RoutePath(points);
    plan.stopAt = plan.path.length();
    plan.approachFrom = plan.stopAt;
    if (!goal.stop && !plan.path.empty()) {
      // Through the goal and on.
      points.push_back(goal.spot + plan.path.directionAt(plan.stopAt) * kRunOut * 2.0f);
      plan.path = RoutePath(points);
    }
  }
  return plan;
}

}  // namespace route
