#include "engine/motion/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Str.h"
#include "engine/core/Transform.h"
#include "engine/motion/NavAgent.h"
#include "engine/motion/NavigationSurface.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"

namespace eng {
namespace {

// Large frame times are cut into steps no longer than this, so agents do not cut through corners.
constexpr float kMaxSubstep = 1.0f / 30.0f;
// Bounds the work per frame: above 8/30 s, about 0.27 s, the steps get longer instead of more
// numerous.
constexpr int kMaxSubsteps = 8;
// Route ends count as reached this near (the crowd's braking approaches them ever more slowly).
constexpr float kArriveTolerance = 0.1f;
// Below this horizontal speed the object keeps its heading.
constexpr float kTurnMinSpeed = 0.1f;
constexpr int kMinCrowdCapacity = 64;
// Sizes a stack buffer in remainingDistance(); a route with more corners is measured only up to
// the last one that fits.
constexpr int kMaxPathPoints = 256;

std::string point(glm::vec3 p) {
  return str("(", fixed(p.x, 2), ", ", fixed(p.y, 2), ", ", fixed(p.z, 2), ")");
}

glm::vec3 v3(const float* p) {
  return {p[0], p[1], p[2]};
}

// True from the request of a target until the crowd has settled its route; the position is not yet
// a basis for judging arrival.
bool targetPending(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Whether the last of the agent's next corners is the end of its route.
bool endInSight(const dtCrowdAgent& ag) {
  // The crowd looks only a few corners ahead, so the last one it holds need not be the end of the
  // route. No corners at all counts as in sight.
  return ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
}

// Length of the way from the agent through its known corners, not the straight line: legs of 3 and
// 4 give 7. Without corners it is 0.
float cornerDistance(const dtCrowdAgent& ag) {
  glm::vec3 at = v3(ag.npos);
  float sum = 0.0f;
  for (int i = 0; i < ag.ncorners; ++i) {
    glm::vec3 c = v3(&ag.cornerVerts[i * 3]);
    sum += glm::distance(at, c);
    at = c;
  }
  return sum;
}

}  // namespace

// Owns the Detour crowd and frees it on destruction, also when its setup failed halfway. Being
// defined here, it keeps Detour types out of the header.
struct NavigationSystem::Crowd {
  dtCrowd* crowd = nullptr;
  int capacity = 0;
  // Refilled in each substep; kept here so that its memory is reused.
  std::vector<std::pair<int, glm::vec3>> pinned;  // agents at speed 0 and where they stand
  ~Crowd() { dtFreeCrowd(crowd); }
};

NavigationSystem::NavigationSystem(World& world) : world_(world) {}

// Defaulted here because the unique_ptr can only destroy Crowd where that type is complete.
NavigationSystem::~NavigationSystem() = default;

// Half sizes of the search box, as Detour expects them. They grow with the agent but have a floor:
// radius 0.5 gives 5 across, radius 2 gives 8; height 1.5 gives 4 up and down, height 3 gives 6.
glm::vec3 NavigationSystem::searchExtents() const {
  const NavSettings& s = mesh_.settings();
  float across = std::max(5.0f, 4.0f * s.agentRadius);
  return {across, std::max(4.0f, 2.0f * s.agentHeight), across};
}

NavPath NavigationSystem::findPath(glm::vec3 from, glm::vec3 to) const {
  return mesh_.findPath(from, to, searchExtents());
}

std::optional<glm::vec3> NavigationSystem::nearestPoint(glm::vec3 p) const {
  return mesh_.nearestPoint(p, searchExtents());
}

int NavigationSystem::agentCount() const {
  int n = 0;
  for (auto& r : agents_)
    if (NavAgent* a = r.get(); a && a->crowdIndex_ >= 0) ++n;
  return n;
}

// --- scene settings and the build ------------------------------------------------------------------------

NavSettings NavigationSystem::readSceneSettings() const {
  NavSettings s;
  const nlohmann::json& all = world_.scenes().settings();
  if (!all.is_object() || !all.contains("navigation")) return s;
  const nlohmann::json& nav = all["navigation"];
  std::string where = str("scenes/", world_.scenes().activeName(), ".json: settings.navigation");
  if (!nav.is_object()) {
    Log::error(str(where, ": expected an object of navigation settings; using the defaults"));
    return s;
  }
  struct Entry {
    const char* name;
    float* value;
    float min;  // exclusive, except for maxClimb (inclusive 0)
    float max;
  };
  const Entry entries[] = {
      {"agentRadius", &s.agentRadius, 0.0f, 1e3f}, {"agentHeight", &s.agentHeight, 0.0f, 1e3f},
      {"maxClimb", &s.maxClimb, -1e-9f, 1e3f},     {"maxSlope", &s.maxSlope, 0.0f, 90.0f},
      {"cellSize", &s.cellSize, 0.0f, 1e3f},       {"cellHeight", &s.cellHeight, 0.0f, 1e3f},
      {"tileSize", &s.tileSize, 0.0f, 1e5f}};
  for (auto& [key, value] : nav.items()) {
    const Entry* e = nullptr;
    for (auto& candidate : entries)
      if (key == candidate.name) e = &candidate;
    if (!e) {
      Log::error(str(where, ".", key,
                     ": unknown setting (known: agentRadius, agentHeight, maxClimb, maxSlope, ",
                     "cellSize, cellHeight, tileSize)"));
      continue;
    }
    // Compared as a double: a float cast of 1e300 would be undefined; within the bounds it is not.
    double v = value.is_number() ? value.get<double>() : NAN;
    if (!(v > e->min && v < e->max)) {
      Log::error(str(where, ".", key, ": expected a number above ", e->min < 0 ? 0.0f : e->min, " and below ",
                     e->max, ", got ", value.dump(), "; using ", *e->value));
      continue;
    }
    *e->value = static_cast<float>(v);
  }
  return s;
}

void NavigationSystem::sceneLoaded() {
  rebuild();
}

// Gathers the geometry first and compares it with that of the current mesh, so that loading the
// same level again costs no build and does not disturb the agents. Otherwise crowd, mesh and
// placements are renewed in that order. A surface with a problem is logged and left out, and the
// rest still count.
const NavBuildReport& NavigationSystem::rebuild() {
  std::string label = str("scenes/", world_.scenes().activeName(), ".json");
  NavGeometry geometry;
  int surfaces = 0;
  for (NavigationSurface* s : world_.findAll<NavigationSurface>()) {
    if (!s->isActiveAndEnabled()) continue;
    std::string problem = s->collect(geometry);
    if (!problem.empty()) {
      Log::error(str(label, ": ", s->object().path(), ": NavigationSurface: ", problem));
      continue;
    }
    ++surfaces;
  }

  NavSettings settings = readSceneSettings();
  // A failed build is never kept, so calling again with the same input tries again.
  if (hasMesh() && report_.ok && geometry == builtGeometry_ && settings == requestedSettings_) {
    report_.kept = true;
    report_.milliseconds = 0.0;
    return report_;
  }

  // The indices belong to the crowd that is about to go. The crowd in turn refers to the Detour
  // mesh, so it has to go before the mesh is built anew.
  for (auto& r : agents_)
    if (NavAgent* a = r.get()) a->crowdIndex_ = -1;
  crowd_.reset();
  report_ = mesh_.build(geometry, settings);
  builtGeometry_ = std::move(geometry);
  // Stored as asked for, not as the build may have adjusted them; otherwise the comparison above
  // could fail on identical scene settings.
  requestedSettings_ = settings;
  if (!report_.ok) {
    Log::error(str(label, ": the navigation mesh was not built: ", report_.problem));
  } else if (surfaces > 0) {
    Log::info(str("navigation mesh: ", surfaces, " surfaces, ", report_.tiles, " tiles, ", report_.polygons,
                  " polygons in ", fixed(report_.milliseconds, 1), " ms"));
    if (!hasMesh())
      Log::warning(str(label, ": the navigation surfaces are too small or narrow for an agent"));
  }

  if (hasMesh()) {
    // Leaves room for twice the agents found or attached, with a floor: 10 agents give a capacity
    // of 64, 40 agents give 80.
    int expected = static_cast<int>(world_.findAll<NavAgent>(true).size());
    makeCrowd(std::max({kMinCrowdCapacity, 2 * expected, 2 * static_cast<int>(agents_.size())}));
  }
  // Agents kept across the load (or present before a rebuild) join the new mesh where they stand.
  for (size_t i = 0; i < agents_.size(); ++i)
    if (NavAgent* a = agents_[i].get()) {
      // An earlier refusal was about the old mesh and says nothing about this one.
      a->failedVersion_ = 0;
      place(*a);
    }
  return report_;
}

// Replaces the crowd with an empty one, or leaves crowd_ null when there is no mesh or the setup
// fails, so callers must check it. It does not touch the agents: the caller clears their indices
// beforehand and places them again afterwards.
void NavigationSystem::makeCrowd(int capacity) {
  crowd_.reset();
  if (!hasMesh()) return;
  // The crowd is set up for one largest radius, so it takes the widest agent attached now, or the
  // mesh's radius if that is larger.
  float maxRadius = mesh_.settings().agentRadius;
  for (auto& r : agents_)
    if (NavAgent* a = r.get()) maxRadius = std::max(maxRadius, a->radius);
  auto c = std::make_unique<Crowd>();
  c->crowd = dtAllocCrowd();
  if (!c->crowd || !c->crowd->init(capacity, maxRadius, mesh_.detourMesh())) {
    Log::error(str("navigation: the crowd for ", capacity, " agents could not be set up"));
    return;
  }
  // A moderate velocity sampling: good enough for cars on roads, cheap enough for hundreds of them.
  dtObstacleAvoidanceParams oa = *c->crowd->getObstacleAvoidanceParams(0);
  // These values go into slot 0, the slot that place() selects through obstacleAvoidanceType, so
  // they hold for every agent.
  oa.velBias = 0.5f;
  oa.adaptiveDivs = 5;
  oa.adaptiveRings = 2;
  oa.adaptiveDepth = 2;
  c->crowd->setObstacleAvoidanceParams(0, &oa);
  // Remembered so that place() can ask for double when the crowd is full.
  c->capacity = capacity;
  crowd_ = std::move(c);
}

// --- agents joining and leaving --------------------------------------------------------------------------

void NavigationSystem::attach(NavAgent& agent) {
  // Attaching twice would put the agent into the list twice and give it two crowd slots.
  if (agent.attached_) return;
  agent.attached_ = true;
  agent.failedVersion_ = 0;
  agents_.push_back(Ref<NavAgent>(agent));
  // The result may be ignored: a refused agent stays in the list, and advance() tries again once
  // its object has moved.
  place(agent);
}

// Gives up the crowd slot as well as the list entry. A second call does nothing.
void NavigationSystem::detach(NavAgent& agent) {
  if (!agent.attached_) return;
  agent.attached_ = false;
  removeFromCrowd(agent);
  for (size_t i = 0; i < agents_.size(); ++i)
    if (agents_[i].get() == &agent) {
      agents_.erase(agents_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
}

// Frees the slot but keeps the destination and the arrived flag, so an agent placed again can go
// on to where it was heading. Coasting ends, as it depended on the slot's state.
void NavigationSystem::removeFromCrowd(NavAgent& agent) {
  if (agent.crowdIndex_ >= 0 && crowd_) crowd_->crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  agent.coasting_ = false;
}

// Puts the agent on the nearest mesh point, moves its object there and resumes an unfinished
// route. Returns false, with the object left where it is, when there is no crowd, no mesh nearby
// or no slot. The agent must not hold a slot when this is called.
bool NavigationSystem::place(NavAgent& agent) {
  Transform& t = agent.transform();
  // The mesh is searched at the agent's foot: an object at y 1.5 with heightAboveMesh 0.5 looks
  // from y 1.0. The same height is added back when the position is written.
  glm::vec3 foot = t.position() - glm::vec3(0.0f, agent.heightAboveMesh, 0.0f);
  auto refuse = [&](const std::string& why) {
    // One warning per placement: retried (and reported again) only once the object has been moved.
    if (agent.failedVersion_ != t.version())
      Log::warning(str("NavAgent on ", agent.object().path(), ": ", why, "; it stays where it is"));
    agent.failedVersion_ = t.version();
    return false;
  };
  if (!crowd_) return refuse("there is no navigation mesh in this scene");

  dtNavMeshQuery* query = mesh_.detourQuery();
  dtQueryFilter filter;
  glm::vec3 ext = searchExtents();
  dtPolyRef ref = 0;
  glm::vec3 snapped = foot;
  // Leaves `ref` at 0 when no polygon lies within the search box.
  query->findNearestPoly(&foot.x, &ext.x, &filter, &ref, &snapped.x);
  if (!ref)
    return refuse(str(point(foot), " is not on the navigation mesh (nothing walkable within ", ext.x, " m)"));

  dtCrowdAgentParams params{};
  params.radius = agent.radius;
  params.height = mesh_.settings().agentHeight;
  params.maxAcceleration = agent.acceleration;
  params.maxSpeed = agent.speed;
  // Both ranges scale with the radius: an agent of radius 1 watches others within 12 and shortens
  // its route up to 30 ahead. pushParameters() uses the same factors, so change them together.
  params.collisionQueryRange = agent.radius * 12.0f;
  params.pathOptimizationRange = agent.radius * 30.0f;
  // No separation: it pushes away from every agent within the query range, and near a destination that
  // push cancels the ever slower approach, so a car among standing cars would stop short for good.
  // Avoidance alone keeps cars apart.
  params.separationWeight = 0.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE;
  params.obstacleAvoidanceType = 0;
  params.queryFilterType = 0;
  int idx = crowd_->crowd->addAgent(&snapped.x, &params);
  if (idx < 0) {
    // Full: a crowd twice the size, everyone re-joining where they stand.
    for (auto& r : agents_)
      if (NavAgent* a = r.get()) a->crowdIndex_ = -1;
    // The old indices are void once the crowd is replaced, hence the clearing before this call.
    // The agent being placed is skipped in the loop below and joins last; its snapped point still
    // holds because the mesh has not changed.
    makeCrowd(crowd_->capacity * 2);
    if (!crowd_) return refuse("the crowd could not grow");
    for (auto& r : agents_)
      if (NavAgent* a = r.get(); a && a != &agent && a->attached_) place(*a);
    idx = crowd_->crowd->addAgent(&snapped.x, &params);
    if (idx < 0) return refuse("the crowd is full");
  }
  agent.crowdIndex_ = idx;
  // Records what the crowd now knows, so pushParameters() stays idle until one of these changes.
  agent.pushedSpeed_ = agent.speed;
  agent.pushedAcceleration_ = agent.acceleration;
  agent.pushedRadius_ = agent.radius;
  agent.coasting_ = false;
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(idx);
  t.setPosition(v3(ag->npos) + glm::vec3(0.0f, agent.heightAboveMesh, 0.0f));
  // Marks this move as the system's own; without it advance() would take it for a move by someone
  // else and place the agent again.
  agent.writtenVersion_ = t.version();
  agent.writtenPosition_ = t.position();
  // An agent that had arrived stays arrived; one under way (or not yet on the mesh) sets off again.
  if (agent.hasDestination_ && !agent.arrived_) applyDestination(agent);
  return true;
}

// --- destinations ----------------------------------------------------------------------------------------

void NavigationSystem::applyDestination(NavAgent& agent) {
  // Off the mesh the destination just stays stored; place() calls here again once the agent has a
  // slot.
  if (agent.crowdIndex_ < 0 || !crowd_) return;
  agent.arrived_ = false;
  agent.coasting_ = false;
  dtQueryFilter filter;
  glm::vec3 ext = searchExtents();
  dtPolyRef ref = 0;
  glm::vec3 snapped = agent.destination_;
  mesh_.detourQuery()->findNearestPoly(&agent.destination_.x, &ext.x, &filter, &ref, &snapped.x);
  if (!ref) {
    Log::warning(str("NavAgent on ", agent.object().path(), ": destination ", point(agent.destination_),
                     " is not near the navigation mesh (nothing walkable within ", ext.x, " m); it stands"));
    // Dropping the destination keeps place() from repeating the same hopeless request and its
    // warning.
    agent.hasDestination_ = false;
    crowd_->crowd->resetMoveTarget(agent.crowdIndex_);
    return;
  }
  // The reachable point on the mesh, which may differ from the requested one; coasting and the
  // remaining distance go by it.
  agent.snapped_ = snapped;
  crowd_->crowd->requestMoveTarget(agent.crowdIndex_, ref, &snapped.x);
}

// Clears only the crowd's target; the agent's own flags are left to the caller.
void NavigationSystem::resetDestination(NavAgent& agent) {
  if (agent.crowdIndex_ >= 0 && crowd_) crowd_->crowd->resetMoveTarget(agent.crowdIndex_);
}

// --- the frame -------------------------------------------------------------------------------------------

void NavigationSystem::pushParameters(NavAgent& agent) {
  // Runs for each placed agent in each frame, so it returns at once unless a value differs from
  // what was last handed over.
  if (agent.speed == agent.pushedSpeed_ && agent.acceleration == agent.pushedAcceleration_ &&
      agent.radius == agent.pushedRadius_)
    return;
  dtCrowdAgent* ag = crowd_->crowd->getEditableAgent(agent.crowdIndex_);
  dtCrowdAgentParams params = ag->params;
  params.maxSpeed = std::max(0.0f, agent.speed);
  params.maxAcceleration = std::max(0.0f, agent.acceleration);
  params.radius = std::max(0.01f, agent.radius);
  params.collisionQueryRange = params.radius * 12.0f;
  params.pathOptimizationRange = params.radius * 30.0f;
  crowd_->crowd->updateAgentParameters(agent.crowdIndex_, &params);
  // A lower limit holds at once: a car told to slow down does not coast on at its old speed.
  float v = dtVlen(ag->vel);
  // Scales the velocity and keeps its direction: at speed 10 with a new limit of 4 it is
  // multiplied by 0.4.
  if (v > params.maxSpeed && v > 0.0f) dtVscale(ag->vel, ag->vel, params.maxSpeed / v);
  // Keeps the raw values, not the clamped ones. With a speed of -1 the crowd gets 0, yet comparing
  // against -1 next frame still finds nothing to push.
  agent.pushedSpeed_ = agent.speed;
  agent.pushedAcceleration_ = agent.acceleration;
  agent.pushedRadius_ = agent.radius;
}

// The crowd always slows down over the last two radii of a route. An agent without auto braking instead
// drives that last straight stretch at full speed and stops at the destination.
void NavigationSystem::steerWithoutBraking(NavAgent& agent, float dt) {
  if (!agent.hasDestination_ || agent.arrived_ || agent.speed <= 0.0f) return;
  dtCrowd& crowd = *crowd_->crowd;
  const dtCrowdAgent* ag = crowd.getAgent(agent.crowdIndex_);
  // The flag latches the decision. The velocity request below replaces the crowd's position
  // target, so the target state would no longer be valid in the next frame and these entry
  // conditions would fail.
  if (!agent.coasting_) {
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial || ag->ncorners != 1 || !endInSight(*ag))
      return;
    // Starts where the crowd's own braking would: with radius 1.5, within 3 of the last corner.
    if (glm::distance(v3(ag->npos), v3(ag->cornerVerts)) > ag->params.radius * 2.0f) return;
    agent.coasting_ = true;
  }
  glm::vec3 to = agent.snapped_ - v3(ag->npos);
  float d = glm::length(to);
  // Within one frame's travel counts as arrived, or a fast agent would overshoot and turn back. At
  // speed 12 and 1/60 s that is 0.2; at speed 3 it would be 0.05, so the tolerance of 0.1 applies.
  if (d <= std::max(agent.speed * dt, kArriveTolerance)) {
    // Arrived at full speed: it stops on the spot rather than rolling on past the destination.
    agent.coasting_ = false;
    agent.arrived_ = true;
    crowd.resetMoveTarget(agent.crowdIndex_);
    dtCrowdAgent* edit = crowd.getEditableAgent(agent.crowdIndex_);
    dtVset(edit->vel, 0, 0, 0);
    return;
  }
  // `d` is above the arrival tolerance here, so the division cannot be by zero.
  glm::vec3 vel = to / d * agent.speed;
  crowd.requestMoveVelocity(agent.crowdIndex_, &vel.x);
}

// Works in three passes: settle each agent's slot, parameters and steering, then step the crowd,
// then write the results to the objects. Steering has to come before the crowd update to count in
// this frame.
void NavigationSystem::advance(float dt) {
  if (dt <= 0.0f || agents_.empty()) return;
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavAgent* a = agents_[i].get();
    if (!a) {
      // Erases an agent that no longer exists. Stepping `i` back cancels the loop's increment, so
      // the element that moved up is visited next; at index 0 the unsigned value wraps and the
      // increment brings it back to 0.
      agents_.erase(agents_.begin() + static_cast<std::ptrdiff_t>(i--));
      continue;
    }
    Transform& t = a->transform();
    if (a->crowdIndex_ < 0) {
      // A refused agent is tried again only after its transform has changed, which spares a mesh
      // search per frame.
      if (crowd_ && t.version() != a->failedVersion_) place(*a);
      continue;
    }
    // Someone else moved the object (a script placing the car): the agent continues from there.
    if (t.version() != a->writtenVersion_ && glm::distance(t.position(), a->writtenPosition_) > 1e-3f) {
      // A new version alone is not enough to get here: the position must also differ by more than
      // 0.001, so smaller shifts do not restart the route.
      removeFromCrowd(*a);
      a->failedVersion_ = 0;
      place(*a);
      if (a->crowdIndex_ < 0) continue;
    }
    pushParameters(*a);
    if (!a->autoBraking) steerWithoutBraking(*a, dt);
  }
  // Checked only after the loop, because place() may have swapped the crowd for a larger one or
  // lost it. A reference taken earlier could dangle.
  if (!crowd_) return;

  dtCrowd& crowd = *crowd_->crowd;
  // A frame of 0.05 s gives two steps of 0.025 s; one of 0.5 s would need 15, is held to 8, and
  // each step then takes 0.0625 s.
  int steps = std::clamp(static_cast<int>(std::ceil(dt / kMaxSubstep)), 1, kMaxSubsteps);
  float h = dt / static_cast<float>(steps);
  for (int k = 0; k < steps; ++k) {
    // Positions are noted before each update and restored after it. The indices stay valid in
    // between because no agent joins or leaves during the steps.
    auto& pinned = crowd_->pinned;
    pinned.clear();
    for (auto& r : agents_)
      if (NavAgent* a = r.get(); a && a->crowdIndex_ >= 0 && a->speed <= 0.0f)
        pinned.emplace_back(a->crowdIndex_, v3(crowd.getAgent(a->crowdIndex_)->npos));
    crowd.update(h, nullptr);
    // An agent at speed 0 stands: others steer around it and do not shove it aside.
    for (auto& [idx, pos] : pinned) {
      dtCrowdAgent* ag = crowd.getEditableAgent(idx);
      if (dtVdist(ag->npos, &pos.x) > 0.0f) {
        // The corridor is moved first and the position copied from it, so that the agent's polygon
        // and its position keep matching.
        ag->corridor.movePosition(&pos.x, mesh_.detourQuery(), crowd.getFilter(ag->params.queryFilterType));
        dtVcopy(ag->npos, ag->corridor.getPos());
      }
      // Actual, adjusted and desired velocity are all cleared, so the next step starts from rest.
      dtVset(ag->vel, 0, 0, 0);
      dtVset(ag->nvel, 0, 0, 0);
      dtVset(ag->dvel, 0, 0, 0);
    }
  }
  for (auto& r : agents_)
    if (NavAgent* a = r.get(); a && a->crowdIndex_ >= 0) {
      // Once per frame and after the last substep, so the object's transform is not written for
      // intermediate positions.
      follow(*a, dt);
      checkArrival(*a);
    }
}

// Copies the crowd's position to the object and turns it towards its direction of travel, by at
// most angularSpeed * dt degrees.
void NavigationSystem::follow(NavAgent& agent, float dt) {
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent.crowdIndex_);
  Transform& t = agent.transform();
  glm::vec3 pos = v3(ag->npos) + glm::vec3(0.0f, agent.heightAboveMesh, 0.0f);
  glm::quat rot = t.rotation();
  glm::vec2 flat(ag->vel[0], ag->vel[2]);
  bool turning = glm::length(flat) > kTurnMinSpeed;
  if (turning) {
    // The second component of `flat` is world z. With +z as forward, moving along +x gives
    // atan2(1, 0), a quarter turn about +y.
    glm::quat facing = glm::angleAxis(std::atan2(flat.x, flat.y), glm::vec3(0.0f, 1.0f, 0.0f));
    rot = Transform::rotateTowards(rot, facing, agent.angularSpeed * dt);
  }
  if (pos == agent.writtenPosition_ && !turning) return;  // standing: leave the transform (and its body) be
  t.setPose(pos, rot);
  agent.writtenVersion_ = t.version();
  agent.writtenPosition_ = t.position();
}

// Ends a route under crowd steering; coasting agents are left to steerWithoutBraking(), which has
// its own test. A pending or partial route cannot arrive.
void NavigationSystem::checkArrival(NavAgent& agent) {
  if (!agent.hasDestination_ || agent.arrived_ || agent.coasting_) return;
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent.crowdIndex_);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial || !endInSight(*ag)) return;
  if (ag->corridor.getLastPoly() != ag->targetRef) return;  // the route ends short of the destination
  // Measured along the corners, so a destination close by but round a bend is not reached yet. A
  // stoppingDistance of 0 still means 0.1.
  if (cornerDistance(*ag) > std::max(agent.stoppingDistance, kArriveTolerance)) return;
  agent.arrived_ = true;
  crowd_->crowd->resetMoveTarget(agent.crowdIndex_);
}

// --- what agents report ----------------------------------------------------------------------------------

float NavigationSystem::remainingDistance(const NavAgent& agent) const {
  // Prefers the length along the route and falls back to a straight line while there is no valid
  // route to measure: waiting for the mesh, pending, coasting or arrived.
  if (!agent.hasDestination_) return 0.0f;
  if (agent.crowdIndex_ < 0 || !crowd_)
    return glm::distance(agent.transform().position(), agent.destination_);
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent.crowdIndex_);
  glm::vec3 at = v3(ag->npos);
  if (agent.arrived_ || agent.coasting_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
    return glm::distance(at, agent.snapped_);
  // A route that ends short of the destination: what is left beyond its end counts as a straight line.
  float gap = glm::distance(v3(ag->corridor.getTarget()), agent.snapped_);
  // The few corners the crowd already holds reach the end, so the costlier full path query is not
  // needed.
  if (endInSight(*ag)) return cornerDistance(*ag) + gap;
  float points[kMaxPathPoints * 3];
  int n = 0;
  // Works out the corners of the whole corridor. The first point is the start itself, so it adds
  // nothing to the sum.
  mesh_.detourQuery()->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                        ag->corridor.getPathCount(), points, nullptr, nullptr, &n,
                                        kMaxPathPoints);
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) {
    glm::vec3 p = v3(&points[i * 3]);
    sum += glm::distance(at, p);
    at = p;
  }
  return sum + gap;
}

// False for an agent without a slot, even if it has a destination waiting.
bool NavigationSystem::pathPending(const NavAgent& agent) const {
  if (agent.crowdIndex_ < 0 || !crowd_) return false;
  return targetPending(*crowd_->crowd->getAgent(agent.crowdIndex_));
}

glm::vec3 NavigationSystem::velocity(const NavAgent& agent) const {
  if (agent.crowdIndex_ < 0 || !crowd_) return glm::vec3(0.0f);
  return v3(crowd_->crowd->getAgent(agent.crowdIndex_)->vel);
}

}  // namespace eng
