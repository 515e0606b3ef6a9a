/*
 * Reads a lane network from JSON and plans drives over it. fromJson() checks the input and builds
 * the nodes, the shifted lanes and, for each node, the indexes of the lanes leaving it. route()
 * snaps both ends to lanes with nearestLane(), searches from lane to lane, then turns the chain of
 * lanes into points with corners where the lanes cross. Distances are measured on the ground, so
 * height does not affect which lane is chosen.
 */
#include "route/RoadGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include <nlohmann/json.hpp>

#include "engine/core/Describe.h"
#include "engine/core/Str.h"
#include "route/RoutePath.h"

namespace route {

using eng::str;

namespace {

// On failure `out` may be partly filled, so callers must drop it.
bool readVec3(const nlohmann::json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (!eng::readNumber(j[i], out[static_cast<int>(i)]).empty()) return false;
  }
  return true;
}

// Where the lines p + s*d and q + t*e cross on the ground; nothing when they are nearly parallel.
std::optional<glm::vec3> crossing(glm::vec3 p, glm::vec3 d, glm::vec3 q, glm::vec3 e) {
  // For unit directions this is the sine of the angle between the lines, up to sign, so d and e
  // must be normalized for the limit below to hold.
  float den = d.x * e.z - d.z * e.x;
  if (std::abs(den) < 0.15f) return std::nullopt;  // within about 9 degrees
  glm::vec3 w = q - p;
  // With p at the origin, d = (0, 0, 1), q = (10, 0, 20) and e = (1, 0, 0), den is -1 and s is 20,
  // so the lines cross at (0, 0, 20).
  float s = (w.x * e.z - w.z * e.x) / den;
  glm::vec3 at = p + d * s;
  // The crossing is solved in x and z only; the height is the mean of the two starting points.
  at.y = 0.5f * (p.y + q.y);
  return at;
}

// A turn back along the lane just driven: only as a last resort, a car cannot turn on the spot.
constexpr float kTurnBackCost = 300.0f;

}  // namespace

std::optional<RoadGraph> RoadGraph::fromJson(const nlohmann::json& roads, std::string& error) {
  if (!roads.is_object()) {
    error = "roads: expected an object with \"nodes\" and \"edges\"";
    return std::nullopt;
  }
  RoadGraph g;
  auto nodes = roads.find("nodes");
  auto edges = roads.find("edges");
  if (nodes == roads.end() || !nodes->is_array()) {
    error = "roads.nodes: expected an array of [x, y, z] points";
    return std::nullopt;
  }
  if (edges == roads.end() || !edges->is_array()) {
    error = "roads.edges: expected an array of [a, b] or [a, b, laneOffset]";
    return std::nullopt;
  }
  for (size_t i = 0; i < nodes->size(); ++i) {
    glm::vec3 p;
    if (!readVec3((*nodes)[i], p)) {
      error = str("roads.nodes[", i, "]: expected [x, y, z] with three finite numbers");
      return std::nullopt;
    }
    g.nodes_.push_back(p);
  }
  g.outgoing_.resize(g.nodes_.size());
  const int n = static_cast<int>(g.nodes_.size());
  for (size_t i = 0; i < edges->size(); ++i) {
    const nlohmann::json& e = (*edges)[i];
    if (!e.is_array() || e.size() < 2 || e.size() > 3 || !e[0].is_number_integer() ||
        !e[1].is_number_integer() || (e.size() == 3 && !e[2].is_number())) {
      error = str("roads.edges[", i, "]: expected [a, b] or [a, b, laneOffset] with node indexes a and b");
      return std::nullopt;
    }
    int a = -1, b = -1;
    for (int k : {0, 1}) {
      int& v = k == 0 ? a : b;
      if (!eng::readWholeNumber(e[k], v).empty() || v < 0 || v >= n) {
        error = str("roads.edges[", i, "]: node ", e[k].dump(), " does not exist (there are ", n, " nodes)");
        return std::nullopt;
      }
    }
    // Such a short lane has no usable direction, and nearestLane() and laneBeside() divide by its
    // squared length.
    if (glm::length(ground(g.nodes_[b] - g.nodes_[a])) < 0.05f) {
      error = str("roads.edges[", i, "]: nodes ", a, " and ", b, " are at the same place");
      return std::nullopt;
    }
    float offset = 0.0f;
    if (e.size() == 3 && !eng::readNumber(e[2], offset).empty()) {
      error = str("roads.edges[", i, "]: the lane offset is not a finite number");
      return std::nullopt;
    }
    Edge edge;
    edge.from = a;
    edge.to = b;
    // Both ends move by the same amount, so the lane stays parallel to the line between its nodes.
    // Lanes that share a node may therefore not touch, which route() bridges when it lays out the
    // points.
    glm::vec3 shift = rightOf(flatUnit(g.nodes_[b] - g.nodes_[a])) * offset;
    edge.a = g.nodes_[a] + shift;
    edge.b = g.nodes_[b] + shift;
    edge.length = glm::length(ground(edge.b - edge.a));
    g.outgoing_[a].push_back(static_cast<int>(g.edges_.size()));
    g.edges_.push_back(edge);
  }
  return g;
}

std::optional<RoadGraph::Entry> RoadGraph::nearestLane(glm::vec3 p, glm::vec3 heading, float reach) const {
  heading = flatUnit(heading);
  std::optional<Entry> best;
  float bestScore = std::numeric_limits<float>::max();
  for (size_t i = 0; i < edges_.size(); ++i) {
    const Edge& e = edges_[i];
    glm::vec2 a = ground(e.a), ab = ground(e.b) - a;
    // Clamped, so a point beyond a lane's end is measured to that end.
    float t = std::clamp(glm::dot(ground(p) - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    glm::vec3 at = glm::mix(e.a, e.b, t);
    float d = glm::length(ground(p - at));
    if (d > reach) continue;
    // The cosine of the angle between lane and heading. A lane 5 m away that runs the same way
    // scores 5, while one 2 m away at 45 degrees scores about 5.5 and loses. Below 0.2, about 78
    // degrees or more off, 1000 is added, so crosswise lanes are a last choice too.
    float along = glm::dot(flatUnit(e.b - e.a), heading);
    // Lanes that run the other way are taken only when nothing else is near.
    float score = d + 12.0f * (1.0f - along) + (along < 0.2f ? 1000.0f : 0.0f);
    if (score < bestScore) {
      bestScore = score;
      best = Entry{static_cast<int>(i), t, at};
    }
  }
  return best;
}

std::vector<glm::vec3> RoadGraph::junctions() const {
  std::vector<int> in(nodes_.size(), 0);
  for (const Edge& e : edges_) ++in[static_cast<size_t>(e.to)];
  std::vector<glm::vec3> out;
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (outgoing_[i].size() > 1 || in[i] > 1) out.push_back(nodes_[i]);
  return out;
}

std::optional<RoadGraph::LanePoint> RoadGraph::laneBeside(glm::vec3 p, glm::vec3 heading, float reach) const {
  heading = flatUnit(heading);
  std::optional<LanePoint> best;
  float nearest = reach;
  for (const Edge& e : edges_) {
    glm::vec3 d = flatUnit(e.b - e.a);
    if (glm::dot(d, heading) < 0.95f) continue;
    glm::vec2 a = ground(e.a), ab = ground(e.b) - a;
    float t = glm::dot(ground(p) - a, ab) / glm::dot(ab, ab);
    // Unlike nearestLane(), there is no clamping: a lane that ends before p or starts after it is
    // not beside it.
    if (t < 0.0f || t > 1.0f) continue;
    glm::vec3 at = glm::mix(e.a, e.b, t);
    float dist = glm::length(ground(p - at));
    if (dist < nearest) {
      nearest = dist;
      best = LanePoint{at, d};
    }
  }
  return best;
}

std::vector<glm::vec3> RoadGraph::route(glm::vec3 start, glm::vec3 heading, glm::vec3 goal,
                                        glm::vec3 goalHeading, float reach) const {
  auto entry = nearestLane(start, heading, reach);
  auto exit = nearestLane(goal, goalHeading, reach);
  if (!entry || !exit) return {};

  // Dijkstra with a distance heuristic over lanes: the cost of a lane is that of reaching its end.
  const size_t m = edges_.size();
  // Costs are kept per lane rather than per node, because the price of a turn depends on the lane
  // the car arrives by.
  std::vector<float> cost(m, std::numeric_limits<float>::max());
  std::vector<int> previous(m, -1);
  using Item = std::pair<float, int>;  // estimated total, edge
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  const glm::vec3 goalPoint = exit->point;
  // The factor 0.9 leaves some slack: gaps between the ends of shifted lanes are not counted in
  // the costs, so the full straight distance could exceed the cost still to come.
  auto estimate = [&](int e) { return 0.9f * glm::length(ground(goalPoint - edges_[e].b)); };

  float best = std::numeric_limits<float>::max();
  int bestLast = -1;  // the lane before the exit lane; -1: the exit lane is the entry lane
  const Edge& in = edges_[entry->edge];
  // With entry at 0.2 and exit at 0.7 of a 50 m lane, the direct way costs 25. If the goal lies
  // behind the entry, best stays at its maximum and the search has to find a way round.
  if (entry->edge == exit->edge && exit->t >= entry->t) best = (exit->t - entry->t) * in.length;
  cost[entry->edge] = (1.0f - entry->t) * in.length;
  open.push({cost[entry->edge] + estimate(entry->edge), entry->edge});
  while (!open.empty()) {
    auto [f, e] = open.top();
    open.pop();
    // The queue gives the lowest estimate first, so once that is no better than the best total,
    // the search can stop.
    if (f >= best) break;
    if (f > cost[e] + estimate(e) + 1e-3f) continue;  // a stale entry
    const Edge& here = edges_[e];
    for (int next : outgoing_[here.to]) {
      const Edge& there = edges_[next];
      float turn = (there.to == here.from) ? kTurnBackCost : 0.0f;
      if (next == exit->edge) {
        // Only the part of the exit lane up to the goal counts: 120 so far, no turn back and 0.25
        // of a 40 m lane make 130.
        float total = cost[e] + turn + exit->t * there.length;
        if (total < best) {
          best = total;
          bestLast = e;
        }
      }
      float c = cost[e] + turn + there.length;
      if (c < cost[next]) {
        cost[next] = c;
        previous[next] = e;
        open.push({c + estimate(next), next});
      }
    }
  }
  if (best == std::numeric_limits<float>::max()) return {};

  std::vector<int> chain;  // the lanes driven, entry first, exit last
  if (bestLast < 0) {
    chain.push_back(entry->edge);
  } else {
    chain.push_back(exit->edge);
    // Walks back from the lane before the exit and stops at the entry lane. On a way round, the
    // same lane can stand at both ends of the chain.
    for (int e = bestLast; e >= 0; e = (e == entry->edge) ? -1 : previous[e]) chain.push_back(e);
    std::reverse(chain.begin(), chain.end());
  }

  std::vector<glm::vec3> points{entry->point};
  auto add = [&points](glm::vec3 p) {
    // Skips points within 1 cm of the last one, so no near-zero segments arise.
    if (glm::length(p - points.back()) > 0.01f) points.push_back(p);
  };
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    const Edge& here = edges_[chain[i]];
    const Edge& there = edges_[chain[i + 1]];
    // Where the two lanes' centre lines meet, unless they run (nearly) straight on or straight back.
    auto corner = crossing(here.a, flatUnit(here.b - here.a), there.a, flatUnit(there.b - there.a));
    // Lines at a shallow angle can cross far from the junction. Beyond 15 m the path goes through
    // the end of one lane and the start of the next instead.
    if (corner && glm::length(ground(*corner - here.b)) < 15.0f) {
      add(*corner);
    } else {
      add(here.b);
      add(there.a);
    }
  }
  add(exit->point);
  return points;
}

}  // namespace route
