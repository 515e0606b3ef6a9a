#pragma once
// RoutePath: a polyline the autopilot drives along, measured by arc length on the ground plane (the
// height of the points is kept for the caller but ignored by every measure here). Repeated points are
// dropped; a path of fewer than two distinct points is empty.
#include <vector>

#include <glm/glm.hpp>

namespace route {

class RoutePath {
 public:
  RoutePath() = default;
  explicit RoutePath(std::vector<glm::vec3> points);

  bool empty() const { return points_.size() < 2; }
  float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  const std::vector<glm::vec3>& points() const { return points_; }

  // The point at arc length s (clamped to the path).
  glm::vec3 pointAt(float s) const;
  // The unit ground direction of travel at arc length s (the segment's; clamped to the path).
  glm::vec3 directionAt(float s) const;
  // The arc length of the point of the path nearest to p, searched between the arc lengths `from` and
  // `to`; `lateral` (if given) receives the signed ground distance of p from that point, positive to the
  // right of the direction of travel.
  float project(glm::vec3 p, float from, float to, float* lateral = nullptr) const;
  // The stretch of the path between two arc lengths: its end points and the corners in between.
  std::vector<glm::vec3> between(float s0, float s1) const;
  // The turn of the heading, in radians, between arc lengths s0 and s1 (s0 < s1), summed over the
  // corners passed: how sharply the path bends there.
  float turnBetween(float s0, float s1) const;

 private:
  size_t segmentAt(float s) const;

  std::vector<glm::vec3> points_;
  std::vector<float> cumulative_;  // arc length at each point
};

// Ground helpers shared by the autopilot's classes.
inline glm::vec2 ground(glm::vec3 v) {
  return {v.x, v.z};
}
// The unit vector to the right of a ground direction (y up, z forward, x right).
inline glm::vec3 rightOf(glm::vec3 d) {
  return {d.z, 0.0f, -d.x};
}
glm::vec3 flatUnit(glm::vec3 v);

}  // namespace route
