/*
 * Turns a list of points into a polyline addressed by arc length. The constructor thins the points
 * and builds the running lengths, one per kept point; the queries index both vectors together, so
 * they must stay the same size. project goes from a position to an arc length, while pointAt and
 * between go from arc lengths back to positions.
 */
#include "route/RoutePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace route {

glm::vec3 flatUnit(glm::vec3 v) {
  v.y = 0.0f;
  float l = glm::length(v);
  // A vector with no ground extent has no direction to normalise, so +z stands in and callers
  // still get a unit vector.
  return l > 1e-6f ? v / l : glm::vec3(0.0f, 0.0f, 1.0f);
}

RoutePath::RoutePath(std::vector<glm::vec3> points) {
  for (const glm::vec3& p : points) {
    // Compared with the last point kept, not the last one read, so a run of tiny steps still adds
    // a point once it has covered 0.05.
    if (!points_.empty() && glm::length(ground(p) - ground(points_.back())) < 0.05f) continue;
    points_.push_back(p);
  }
  if (points_.size() < 2) {
    points_.clear();
    return;
  }
  cumulative_.assign(points_.size(), 0.0f);
  for (size_t i = 1; i < points_.size(); ++i)
    cumulative_[i] = cumulative_[i - 1] + glm::length(ground(points_[i]) - ground(points_[i - 1]));
}

// Needs a non-empty path, since the size minus 2 would wrap below two points. With lengths 0, 10,
// 25, s = 10 gives segment 1, and s = 25 finds index 2, which the final min brings back to 1.
size_t RoutePath::segmentAt(float s) const {
  // The segment i runs from point i to point i + 1.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), s);
  size_t i = it == cumulative_.begin() ? 0 : static_cast<size_t>(it - cumulative_.begin()) - 1;
  return std::min(i, points_.size() - 2);
}

glm::vec3 RoutePath::pointAt(float s) const {
  if (empty()) return points_.empty() ? glm::vec3(0.0f) : points_.front();
  s = std::clamp(s, 0.0f, length());
  size_t i = segmentAt(s);
  float seg = cumulative_[i + 1] - cumulative_[i];
  float t = seg > 0.0f ? (s - cumulative_[i]) / seg : 0.0f;
  return glm::mix(points_[i], points_[i + 1], std::clamp(t, 0.0f, 1.0f));
}

glm::vec3 RoutePath::directionAt(float s) const {
  if (empty()) return {0.0f, 0.0f, 1.0f};
  size_t i = segmentAt(std::clamp(s, 0.0f, length()));
  return flatUnit(points_[i + 1] - points_[i]);
}

float RoutePath::project(glm::vec3 p, float from, float to, float* lateral) const {
  if (empty()) {
    if (lateral) *lateral = 0.0f;
    return 0.0f;
  }
  from = std::clamp(from, 0.0f, length());
  to = std::clamp(to, from, length());
  const glm::vec2 q = ground(p);
  float best = std::numeric_limits<float>::max(), bestS = from, bestLat = 0.0f;
  for (size_t i = segmentAt(from); i + 1 < points_.size() && cumulative_[i] <= to; ++i) {
    glm::vec2 a = ground(points_[i]), b = ground(points_[i + 1]);
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    // The foot of the perpendicular may lie outside the window, so s is clamped and the point
    // recomputed from it: on a segment from 0 to 10 with `from` at 4, a foot at 2 becomes the
    // point at 4.
    float s = std::clamp(cumulative_[i] + t * (cumulative_[i + 1] - cumulative_[i]), from, to);
    glm::vec2 at = a + ab * ((s - cumulative_[i]) / std::max(1e-6f, cumulative_[i + 1] - cumulative_[i]));
    float d = glm::length(q - at);
    // Strictly less, so of two equally near stretches the earlier one wins.
    if (d < best) {
      best = d;
      bestS = s;
      glm::vec2 dir = len2 > 0.0f ? ab / std::sqrt(len2) : glm::vec2(0.0f, 1.0f);
      // Right of (dx, dz) is (dz, -dx).
      bestLat = glm::dot(q - at, glm::vec2(dir.y, -dir.x));
    }
  }
  if (lateral) *lateral = bestLat;
  return bestS;
}

std::vector<glm::vec3> RoutePath::between(float s0, float s1) const {
  std::vector<glm::vec3> out;
  if (empty() || s1 < s0) return out;
  out.push_back(pointAt(s0));
  // Both bounds are strict because pointAt already supplies the ends; a corner exactly at s0 or s1
  // would otherwise appear twice.
  for (size_t i = 0; i < points_.size(); ++i)
    if (cumulative_[i] > s0 && cumulative_[i] < s1) out.push_back(points_[i]);
  out.push_back(pointAt(s1));
  return out;
}

float RoutePath::turnBetween(float s0, float s1) const {
  if (empty() || s1 <= s0) return 0.0f;
  float total = 0.0f;
  for (size_t i = segmentAt(std::max(0.0f, s0)) + 1; i + 1 < points_.size(); ++i) {
    if (cumulative_[i] <= s0) continue;
    if (cumulative_[i] > s1) break;
    glm::vec3 a = flatUnit(points_[i] - points_[i - 1]), b = flatUnit(points_[i + 1] - points_[i]);
    // Angles are unsigned, so a left and a right bend add up instead of cancelling. The clamp
    // keeps rounding from pushing the dot product outside the domain of acos.
    total += std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
  }
  return total;
}

}  // namespace route
