#pragma once
// RoadNetwork: where cars and people go on the district map.
//
// Lanes: right-hand traffic, each lane's centre line kLane metres right of the road's centre line. A car
// crosses the edge between two road squares at the edge's midpoint shifted kLane to its right (a port);
// inside a square it goes straight, or turns right on a quarter circle round the near corner, or left on a
// wider one round the far corner. U-turns only happen at the ends of dead ends, which the map forbids.
//
// The graph written for the autopilot holds every port, the inner points of every turn and the curbside
// bays, joined by directed edges along the lanes; bays hang off the lane of their road square.
//
// Loops: each block (a group of squares enclosed by roads) is circled clockwise, the block on the right,
// in the lane next to it. Loops of neighbouring blocks use opposite lanes and turn in different corners
// of a crossing, so their cars never cross each other's path; their turns are wider than the graph's so
// that a turning car's watch volume stays off the other lane. Sidewalk loops run round the same blocks,
// kWalk metres right of the road's centre line.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "DistrictMap.h"
#include "JsonLayout.h"

namespace citybuilder {

struct LoopStep {
  int col = 0, row = 0;
  Heading in = Heading::North, out = Heading::North;
};

struct BlockLoop {
  int block = 0;                // index of the block it circles
  std::vector<LoopStep> steps;  // one per road square, in driving order
  std::vector<glm::vec3> lane;  // the lane's points, not closed (the last joins the first)
  std::vector<glm::vec3> walk;  // the sidewalk's corners, empty when the block has no sidewalk all round
  float laneLength = 0.0f;
};

class RoadNetwork {
 public:
  static constexpr float kLane = 1.75f;         // lane centre from the road's centre line
  static constexpr float kBay = 4.75f;          // bay centre from the road's centre line
  static constexpr float kKerb = 6.0f;          // kerb from the road's centre line, for a 12 m square
  static constexpr float kWalk = 7.75f;         // sidewalk walking line from the road's centre line
  static constexpr float kTurnLead = 4.0f;      // a loop's turns start this far before their crossing
  static constexpr float kTrafficLane = 2.25f;  // the path cars keep to the outer half of their lane

  explicit RoadNetwork(const DistrictMap& map);

  // Points from the port where a car enters square (c, r) going `in` to where it leaves going `out`.
  std::vector<glm::vec3> movement(int c, int r, Heading in, Heading out) const;
  // A bay on the kerb right of `heading` in square (c, r): a node joined to the lane through the square.
  int addBay(int c, int r, Heading heading);
  glm::vec3 bayCentre(int c, int r, Heading heading) const;
  // The point of the lane through square (c, r) heading `h`, `along` metres past the square's centre.
  glm::vec3 lanePoint(int c, int r, Heading h, float along = 0.0f) const;

  const std::vector<BlockLoop>& loops() const { return loops_; }
  int blockCount() const { return blockCount_; }
  int blockOf(int c, int r) const { return blocks_[static_cast<size_t>(r * map_.width() + c)]; }

  // {"nodes": [[x, y, z], ...], "edges": [[a, b], ...], "bays": [[node, "c r heading"], ...]}
  Json toJson() const;
  size_t nodeCount() const { return nodes_.size(); }
  size_t edgeCount() const { return edges_.size(); }

 private:
  void buildGraph();
  void findBlocks();
  void traceLoops();
  int node(glm::vec3 p);
  void edge(int a, int b);
  glm::vec3 port(int c, int r, Heading travel, bool entering, float offset) const;
  // A turn through square (c, r) on a quarter circle, `offset` right of the centre lines, from `lead`
  // metres before the square to as far after, with `inner` points between its ends.
  std::vector<glm::vec3> turn(int c, int r, Heading in, Heading out, float offset, float lead,
                              int inner) const;

  const DistrictMap& map_;
  std::vector<glm::vec3> nodes_;
  std::map<std::tuple<long, long, long>, int> nodeAt_;
  std::vector<std::array<int, 2>> edges_;
  std::map<std::tuple<int, int, int>, int> bays_;
  std::vector<int> blocks_;  // per square: block index, or -1 for roads and squares open to the map's edge
  int blockCount_ = 0;
  std::vector<BlockLoop> loops_;
};

}  // namespace citybuilder
