#pragma once
// RoutePlanner: turns "stop the taxi here, facing this way" into a path to drive. It plans on the
// scene's road network when the scene's settings give one ("roads", see RoadGraph.h), else on
// the navigation mesh, else in a straight line. A parking goal ends in a straight run along the spot's
// heading, so the taxi enters the spot already facing the right way and stays straight inside it.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "route/RoadGraph.h"
#include "route/RoutePath.h"

namespace eng {
class World;
}

namespace route {

struct RouteGoal {
  glm::vec3 spot{0.0f};                 // where the taxi's origin should stop
  glm::vec3 heading{0.0f, 0.0f, 1.0f};  // the way the taxi must face there
  bool park = true;                     // a parking spot: enter it straight along `heading`
  bool stop = true;                     // false: run on through the goal at speed
  // The extent of a spot's trigger volumes from `spot`: across its heading and along it.
  float halfWidth = 0.0f, halfLength = 0.0f;
};

struct RoutePlan {
  RoutePath path;
  float stopAt = 0.0f;        // arc length of the spot on the path
  float approachFrom = 0.0f;  // arc length where the straight run into the spot begins
  // The spot lies beside a lane and the path swings over from the lane into it; to try again the taxi
  // backs out along the path rather than straight back along the spot's line.
  bool fromLane = false;
  enum class Source { Roads, NavigationMesh, StraightLine } source = Source::StraightLine;
  // Arc lengths where the path goes through a crossing (cars may come from the side), in order.
  std::vector<float> crossings;
  // Where the path runs over a zebra crossing, from its near edge to its far edge, in order.
  struct Span {
    float from = 0.0f, to = 0.0f;
  };
  std::vector<Span> zebras;
};

// A zebra crossing as the road markings show it: a rectangle on the ground, `along` being the way the
// stripes run (the way the traffic goes).
struct ZebraCrossing {
  glm::vec3 centre{0.0f};
  glm::vec3 along{0.0f, 0.0f, 1.0f};
  float halfAlong = 0.0f, halfAcross = 0.0f;
  bool contains(glm::vec3 p) const;
};

class RoutePlanner {
 public:
  // The straight run into a spot, and how far before it the taxi starts to leave its lane for it.
  static constexpr float kApproachRun = 14.0f;
  static constexpr float kMergeRun = 12.0f;
  // The path goes on this far past a spot, so the steering keeps looking ahead while the taxi stops.
  static constexpr float kRunOut = 10.0f;
  // How far the taxi's side reaches into a spot's volumes when it parks beside its lane.
  static constexpr float kOverlap = 0.6f;

  // Reads the road network of the world's active scene (once per scene; call again after a load).
  // A faulty network is reported in one line and the planner falls back to the navigation mesh.
  // The zebra crossings come from the scene's road markings: objects named "Zebra..." are its stripes,
  // and stripes side by side make one crossing.
  void readScene(eng::World& world);
  bool hasRoads() const { return roads_.has_value(); }
  const std::vector<ZebraCrossing>& zebras() const { return zebras_; }

  // `carHalfWidth`: half the width of the car that drives the plan.
  RoutePlan plan(eng::World& world, glm::vec3 from, glm::vec3 heading, const RouteGoal& goal,
                 float carHalfWidth = 0.85f) const;
  // Finds the crossings and zebras along a plan's path again (after the path was changed).
  void mark(RoutePlan& plan) const;

 private:
  std::optional<RoutePlan> besideLane(glm::vec3 from, glm::vec3 heading, const RouteGoal& goal,
                                      float carHalfWidth) const;

  RoutePlan route(eng::World& world, glm::vec3 from, glm::vec3 heading, const RouteGoal& goal,
                  float carHalfWidth) const;

  std::optional<RoadGraph> roads_;
  std::vector<glm::vec3> junctions_;
  std::vector<ZebraCrossing> zebras_;
};

const char* toString(RoutePlan::Source s);

}  // namespace route
