#include "RoadNetwork.h"

#include <cmath>
#include <set>

namespace citybuilder {
namespace {

constexpr float kPi = 3.14159265358979f;

glm::vec3 arcPoint(glm::vec3 centre, float radius, float angle) {
  return centre + glm::vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
}

float polylineLength(const std::vector<glm::vec3>& pts, bool closed) {
  float sum = 0.0f;
  for (size_t i = 1; i < pts.size(); ++i) sum += glm::length(pts[i] - pts[i - 1]);
  if (closed && pts.size() > 1) sum += glm::length(pts.front() - pts.back());
  return sum;
}

}  // namespace

RoadNetwork::RoadNetwork(const DistrictMap& map) : map_(map) {
  buildGraph();
  findBlocks();
  traceLoops();
}

glm::vec3 RoadNetwork::port(int c, int r, Heading travel, bool entering, float offset) const {
  float half = DistrictMap::kTile * 0.5f;
  return map_.centre(c, r) + toVector(travel) * (entering ? -half : half) +
         toVector(rightOf(travel)) * offset;
}

glm::vec3 RoadNetwork::lanePoint(int c, int r, Heading h, float along) const {
  return map_.centre(c, r) + toVector(h) * along + toVector(rightOf(h)) * kLane;
}

glm::vec3 RoadNetwork::bayCentre(int c, int r, Heading heading) const {
  return map_.centre(c, r) + toVector(rightOf(heading)) * kBay;
}

std::vector<glm::vec3> RoadNetwork::movement(int c, int r, Heading in, Heading out) const {
  if (out == in) return {port(c, r, in, true, kLane), port(c, r, out, false, kLane)};
  return turn(c, r, in, out, kLane, 0.0f, out == rightOf(in) ? 2 : 3);  // the wider left turn: a point more
}

std::vector<glm::vec3> RoadNetwork::turn(int c, int r, Heading in, Heading out, float offset, float lead,
                                         int inner) const {
  glm::vec3 from = port(c, r, in, true, offset) - toVector(in) * lead;
  glm::vec3 to = port(c, r, out, false, offset) + toVector(out) * lead;
  float half = DistrictMap::kTile * 0.5f + lead;
  glm::vec3 pivot = map_.centre(c, r) + (toVector(out) - toVector(in)) * half;
  glm::vec3 v0 = from - pivot, v1 = to - pivot;
  float radius = glm::length(v0);
  float a0 = std::atan2(v0.z, v0.x), a1 = std::atan2(v1.z, v1.x);
  float turn = a1 - a0;
  while (turn > kPi) turn -= 2.0f * kPi;
  while (turn <= -kPi) turn += 2.0f * kPi;
  std::vector<glm::vec3> pts{from};
  for (int i = 1; i <= inner; ++i)
    pts.push_back(arcPoint(pivot, radius, a0 + turn * static_cast<float>(i) / static_cast<float>(inner + 1)));
  pts.push_back(to);
  return pts;
}

int RoadNetwork::node(glm::vec3 p) {
  auto key =
      std::make_tuple(std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f), std::lround(p.z * 1000.0f));
  auto it = nodeAt_.find(key);
  if (it != nodeAt_.end()) return it->second;
  int index = static_cast<int>(nodes_.size());
  nodes_.push_back(p);
  nodeAt_.emplace(key, index);
  return index;
}

void RoadNetwork::edge(int a, int b) {
  if (a != b) edges_.push_back({a, b});
}

void RoadNetwork::buildGraph() {
  for (int r = 0; r < map_.height(); ++r)
    for (int c = 0; c < map_.width(); ++c) {
      if (!map_.drivable(c, r)) continue;
      auto n = map_.roadNeighbours(c, r);
      for (Heading in : kHeadings) {
        if (!n[static_cast<size_t>(opposite(in))]) continue;  // nothing to come from
        for (Heading out : kHeadings) {
          if (out == opposite(in) || !n[static_cast<size_t>(out)]) continue;
          auto pts = movement(c, r, in, out);
          int prev = node(pts[0]);
          for (size_t i = 1; i < pts.size(); ++i) {
            int next = node(pts[i]);
            edge(prev, next);
            prev = next;
          }
        }
      }
    }
}

int RoadNetwork::addBay(int c, int r, Heading heading) {
  auto key = std::make_tuple(c, r, static_cast<int>(heading));
  auto it = bays_.find(key);
  if (it != bays_.end()) return it->second;
  int bay = node(bayCentre(c, r, heading));
  edge(node(port(c, r, heading, true, kLane)), bay);
  edge(bay, node(port(c, r, heading, false, kLane)));
  bays_.emplace(key, bay);
  return bay;
}

void RoadNetwork::findBlocks() {
  int w = map_.width(), h = map_.height();
  blocks_.assign(static_cast<size_t>(w * h), -2);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (map_.drivable(c, r)) blocks_[static_cast<size_t>(r * w + c)] = -1;
    }
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (blocks_[static_cast<size_t>(r * w + c)] != -2) continue;
      // Flood the group of squares; one open to the map's edge is not a block.
      std::vector<std::array<int, 2>> todo{{c, r}}, group;
      bool open = false;
      blocks_[static_cast<size_t>(r * w + c)] = blockCount_;
      while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        group.push_back({x, y});
        for (Heading d : kHeadings) {
          int nx = x + columnStep(d), ny = y + rowStep(d);
          if (!map_.inside(nx, ny)) {
            open = true;
            continue;
          }
          int& b = blocks_[static_cast<size_t>(ny * w + nx)];
          if (b == -2) {
            b = blockCount_;
            todo.push_back({nx, ny});
          }
        }
      }
      if (open) {
        for (auto [x, y] : group) blocks_[static_cast<size_t>(y * w + x)] = -1;
      } else {
        ++blockCount_;
      }
    }
}

void RoadNetwork::traceLoops() {
  int w = map_.width();
  std::set<int> done;
  for (size_t i = 0; i < blocks_.size(); ++i) {
    int b = blocks_[i];
    if (b < 0 || done.count(b)) continue;
    done.insert(b);
    int fc = static_cast<int>(i) % w, fr = static_cast<int>(i) / w;
    // The first square of a block in reading order has a road above it; keep the block on the right.
    LoopStep s{fc, fr - 1, Heading::East, Heading::East};
    std::map<std::tuple<int, int, int>, size_t> seen;
    std::vector<LoopStep> walk;
    size_t cycleStart = 0;
    bool closed = false;
    for (int guard = 0; guard < 4 * static_cast<int>(blocks_.size()); ++guard) {
      auto key = std::make_tuple(s.col, s.row, static_cast<int>(s.in));
      auto it = seen.find(key);
      if (it != seen.end()) {
        cycleStart = it->second;
        closed = true;
        break;
      }
      seen.emplace(key, walk.size());
      auto n = map_.roadNeighbours(s.col, s.row);
      Heading choice = opposite(s.in);
      for (Heading d : {rightOf(s.in), s.in, leftOf(s.in)})
        if (n[static_cast<size_t>(d)]) {
          choice = d;
          break;
        }
      s.out = choice;
      walk.push_back(s);
      s = LoopStep{s.col + columnStep(choice), s.row + rowStep(choice), choice, choice};
    }
    if (!closed) continue;
    BlockLoop loop;
    loop.block = b;
    loop.steps.assign(walk.begin() + static_cast<long>(cycleStart), walk.end());
    // The loop that closed must be the one round this block.
    bool round = false;
    for (const LoopStep& st : loop.steps) {
      Heading side = rightOf(st.in);
      int nc = st.col + columnStep(side), nr = st.row + rowStep(side);
      if (map_.inside(nc, nr) && blockOf(nc, nr) == b) round = true;
    }
    if (!round) continue;
    // The loop's path is its turns (straight on needs no point between them), each a quarter circle that
    // begins kTurnLead before the crossing and ends as far after it when the roads either side run
    // straight, kTrafficLane right of the centre line: the wider curve, kept to the outer side of the
    // lane, keeps a turning car's watch volume on its own side of the road it turns into, off the cars
    // coming the other way (which swing out a little as they begin their own turn).
    size_t count = loop.steps.size();
    for (size_t i = 0; i < count; ++i) {
      const LoopStep& st = loop.steps[i];
      if (st.out == st.in) continue;
      const LoopStep& before = loop.steps[(i + count - 1) % count];
      const LoopStep& after = loop.steps[(i + 1) % count];
      float lead = before.in == before.out && after.in == after.out ? kTurnLead : 0.0f;
      // Fine steps: a car faces along the straight piece it drives, and its watch volume with it.
      for (const glm::vec3& p : turn(st.col, st.row, st.in, st.out, kTrafficLane, lead, 9))
        if (loop.lane.empty() || glm::length(loop.lane.back() - p) > 1e-3f) loop.lane.push_back(p);
    }
    if (loop.lane.size() > 1 && glm::length(loop.lane.front() - loop.lane.back()) < 1e-3f)
      loop.lane.pop_back();
    loop.laneLength = polylineLength(loop.lane, true);
    // The sidewalk: the corners where the road turns, walked only if a sidewalk runs all the way round.
    std::vector<glm::vec3> corners;
    for (const LoopStep& st : loop.steps)
      if (st.out != st.in)
        corners.push_back(map_.centre(st.col, st.row) +
                          (toVector(rightOf(st.in)) + toVector(rightOf(st.out))) * kWalk);
    bool walkable = corners.size() >= 4;
    for (size_t k = 0; walkable && k < corners.size(); ++k) {
      glm::vec3 a = corners[k], z = corners[(k + 1) % corners.size()];
      int samples = static_cast<int>(glm::length(z - a) / 2.0f) + 1;
      for (int j = 0; j <= samples && walkable; ++j) {
        glm::vec3 p = a + (z - a) * (static_cast<float>(j) / static_cast<float>(samples));
        float fcf = p.x / DistrictMap::kTile + static_cast<float>(map_.width()) * 0.5f;
        float frf = static_cast<float>(map_.height()) * 0.5f - p.z / DistrictMap::kTile;
        int pc = static_cast<int>(std::floor(fcf)), pr = static_cast<int>(std::floor(frf));
        if (!map_.hasSidewalk(pc, pr)) walkable = false;
      }
    }
    if (walkable) loop.walk = corners;
    loops_.push_back(std::move(loop));
  }
}

Json RoadNetwork::toJson() const {
  Json nodes = Json::array(), edges = Json::array(), bays = Json::array();
  for (const glm::vec3& p : nodes_) nodes.push_back(Json::array({p.x, p.y, p.z}));
  for (auto [a, b] : edges_) edges.push_back(Json::array({a, b}));
  for (const auto& [key, n] : bays_) {
    auto [c, r, h] = key;
    bays.push_back(Json::array(
        {n, std::to_string(c) + " " + std::to_string(r) + " " + nameOf(static_cast<Heading>(h))}));
  }
  return Json{{"nodes", nodes}, {"edges", edges}, {"bays", bays}};
}

}  // namespace citybuilder
