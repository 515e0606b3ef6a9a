#pragma once
// RoadGraph: the road network of a level scene as the autopilot plans on it. The scene's
// settings give it as
//   "roads": {"nodes": [[x, y, z], ...], "edges": [[a, b], [a, b, laneOffset], ...]}
// Each edge is one directed lane from node a to node b (right-hand traffic: a two-way street is two
// edges). Without a lane offset the line a-b is the lane's centre; with one, the lane's centre runs that
// many metres to the right of it (negative: to the left).
//
// route() finds the shortest way (A*) from a pose on the road to a point on a lane: it enters the graph
// on the lane nearest to the start that runs the way the car faces, and leaves it on the lane nearest to
// the goal that runs the goal's way.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace route {

class RoadGraph {
 public:
  struct Edge {
    int from = 0, to = 0;
    glm::vec3 a{0.0f}, b{0.0f};  // the lane's ends, lane offset applied
    float length = 0.0f;
  };

  // Reads the "roads" value of a scene's settings. On a problem returns nothing and sets `error` to one
  // line naming the place ("roads.edges[3]: node 17 does not exist").
  static std::optional<RoadGraph> fromJson(const nlohmann::json& roads, std::string& error);

  const std::vector<glm::vec3>& nodes() const { return nodes_; }
  // Where lanes part or meet: nodes with more than one lane out or in (the mouths of crossings).
  std::vector<glm::vec3> junctions() const;
  const std::vector<Edge>& edges() const { return edges_; }

  // The lane points from `start` (facing `heading`) to the point of a lane nearest to `goal` among lanes
  // that run along `goalHeading`. Empty when no lane is near either end (within `reach` metres) or the
  // goal's lane cannot be reached.
  std::vector<glm::vec3> route(glm::vec3 start, glm::vec3 heading, glm::vec3 goal, glm::vec3 goalHeading,
                               float reach = 40.0f) const;

  // The point of the nearest lane that runs along `heading` (within about 18 degrees) beside p, no
  // farther than `reach` from it.
  struct LanePoint {
    glm::vec3 point{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
  };
  std::optional<LanePoint> laneBeside(glm::vec3 p, glm::vec3 heading, float reach) const;

 private:
  struct Entry {
    int edge = -1;
    float t = 0.0f;  // along the edge, 0..1
    glm::vec3 point{0.0f};
  };
  std::optional<Entry> nearestLane(glm::vec3 p, glm::vec3 heading, float reach) const;

  std::vector<glm::vec3> nodes_;
  std::vector<Edge> edges_;
  std::vector<std::vector<int>> outgoing_;  // edges leaving each node
};

}  // namespace route
