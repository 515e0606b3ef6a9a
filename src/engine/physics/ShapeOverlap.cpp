#include "engine/physics/ShapeOverlap.h"

#include <algorithm>
#include <cmath>

namespace eng::phys {
namespace {

// A convex shape as a core (a point, a segment or a box) grown by a radius.
struct Core {
  enum Kind { Point, Segment, Box } kind = Point;
  btVector3 a{0, 0, 0}, b{0, 0, 0};  // the point, or the segment's ends (world space)
  btVector3 half{0, 0, 0};           // box core half extents (in the pose's frame)
  btScalar radius = 0;
  btScalar fullHalf[3] = {0, 0, 0};  // box half extents with the margin (sharp box)
};

bool describe(const btCollisionShape& s, const btTransform& pose, Core& c) {
  switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      auto& box = static_cast<const btBoxShape&>(s);
      c.kind = Core::Box;
      c.half = box.getHalfExtentsWithoutMargin();
      c.radius = box.getMargin();
      btVector3 full = box.getHalfExtentsWithMargin();
      for (int i = 0; i < 3; ++i) c.fullHalf[i] = full[i];
      return true;
    }
    case SPHERE_SHAPE_PROXYTYPE:
      c.kind = Core::Point;
      c.a = pose.getOrigin();
      c.radius = static_cast<const btSphereShape&>(s).getRadius();
      return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& cap = static_cast<const btCapsuleShape&>(s);
      btVector3 axis(0, 0, 0);
      axis[cap.getUpAxis()] = cap.getHalfHeight();
      c.kind = Core::Segment;
      c.a = pose * axis;
      c.b = pose * -axis;
      c.radius = cap.getRadius();
      return true;
    }
    default:
      return false;
  }
}

btScalar pointSegmentDist2(const btVector3& p, const btVector3& a, const btVector3& b) {
  btVector3 ab = b - a;
  btScalar len2 = ab.length2();
  btScalar t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
  return (p - (a + ab * t)).length2();
}

// Closest distance between two segments, squared (the clamped closest-points method).
btScalar segmentSegmentDist2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                             const btVector3& q2) {
  const btScalar eps = btScalar(1e-12);
  btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  btScalar s = 0, t = 0;
  if (a <= eps && e <= eps) return r.length2();
  if (a <= eps) {
    t = std::clamp(f / e, btScalar(0), btScalar(1));
  } else {
    btScalar c = d1.dot(r);
    if (e <= eps) {
      s = std::clamp(-c / a, btScalar(0), btScalar(1));
    } else {
      btScalar b = d1.dot(d2), denom = a * e - b * b;
      s = denom > eps ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Squared distance from the point p + t d (t in [0, 1]) nearest to the box [-h, h], all in the box's
// frame. The squared distance is convex and quadratic between the parameters at which the segment crosses
// a face plane, so its minimum lies at one of those, at an end, or where a piece's derivative vanishes.
btScalar segmentBoxDist2(const btVector3& p, const btVector3& d, const btVector3& h) {
  auto at = [&](btScalar t) {
    btScalar sum = 0;
    for (int i = 0; i < 3; ++i) {
      btScalar x = p[i] + d[i] * t;
      btScalar out = x > h[i] ? x - h[i] : (x < -h[i] ? x + h[i] : btScalar(0));
      sum += out * out;
    }
    return sum;
  };
  btScalar cuts[8];
  int n = 0;
  cuts[n++] = 0;
  cuts[n++] = 1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (btScalar face : {-h[i], h[i]}) {
      btScalar t = (face - p[i]) / d[i];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  for (int i = 1; i < n; ++i)  // at most eight
    for (int k = i; k > 0 && cuts[k] < cuts[k - 1]; --k) std::swap(cuts[k], cuts[k - 1]);
  btScalar best = at(0);
  for (int k = 0; k + 1 < n; ++k) {
    best = std::min(best, at(cuts[k + 1]));
    btScalar mid = (cuts[k] + cuts[k + 1]) * btScalar(0.5);
    // On this piece each axis is either inside its slab or measured from one face.
    btScalar qa = 0, qb = 0;
    for (int i = 0; i < 3; ++i) {
      btScalar x = p[i] + d[i] * mid;
      if (x > h[i] || x < -h[i]) {
        btScalar face = x > h[i] ? h[i] : -h[i];
        qa += d[i] * d[i];
        qb += d[i] * (p[i] - face);
      }
    }
    if (qa > 0) {
      btScalar t = std::clamp(-qb / qa, cuts[k], cuts[k + 1]);
      best = std::min(best, at(t));
    }
  }
  return best;
}

// Separating axes for two sharp boxes: the six face normals, then the nine edge cross products. As in
// the box-box test Bullet uses, the edge axes get a small allowance so that near-parallel edges never
// separate boxes that touch.
bool boxesOverlap(const Core& a, const btTransform& ta, const Core& b, const btTransform& tb) {
  const btMatrix3x3& ra = ta.getBasis();
  const btMatrix3x3& rb = tb.getBasis();
  btScalar R[3][3], Q[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = ra.getColumn(i).dot(rb.getColumn(j));
      Q[i][j] = std::abs(R[i][j]);
    }
  btVector3 d = tb.getOrigin() - ta.getOrigin();
  btScalar t[3] = {d.dot(ra.getColumn(0)), d.dot(ra.getColumn(1)), d.dot(ra.getColumn(2))};
  const btScalar* ha = a.fullHalf;
  const btScalar* hb = b.fullHalf;
  for (int i = 0; i < 3; ++i)
    if (std::abs(t[i]) > ha[i] + hb[0] * Q[i][0] + hb[1] * Q[i][1] + hb[2] * Q[i][2]) return false;
  for (int j = 0; j < 3; ++j) {
    btScalar tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::abs(tj) > hb[j] + ha[0] * Q[0][j] + ha[1] * Q[1][j] + ha[2] * Q[2][j]) return false;
  }
  const btScalar allowance = btScalar(1e-5);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Q[i][j] += allowance;
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      btScalar dist = std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
      btScalar reach = ha[i1] * Q[i2][j] + ha[i2] * Q[i1][j] + hb[j1] * Q[i][j2] + hb[j2] * Q[i][j1];
      if (dist > reach) return false;
    }
  }
  return true;
}

}  // namespace

OverlapTest shapesOverlap(const btCollisionShape& sa, const btTransform& ta, const btCollisionShape& sb,
                          const btTransform& tb) {
  Core a, b;
  if (!describe(sa, ta, a) || !describe(sb, tb, b)) return OverlapTest::Unsupported;
  const btScalar reach = a.radius + b.radius;
  const btScalar reach2 = reach * reach;
  auto answer = [](bool yes) { return yes ? OverlapTest::Overlapping : OverlapTest::Apart; };
  if (a.kind == Core::Box && b.kind == Core::Box) return answer(boxesOverlap(a, ta, b, tb));
  if (a.kind == Core::Box || b.kind == Core::Box) {
    const Core& box = a.kind == Core::Box ? a : b;
    const Core& other = a.kind == Core::Box ? b : a;
    const btTransform& pose = a.kind == Core::Box ? ta : tb;
    btVector3 p = pose.invXform(other.a);
    btVector3 q = other.kind == Core::Segment ? pose.invXform(other.b) : p;
    return answer(segmentBoxDist2(p, q - p, box.half) <= reach2);
  }
  if (a.kind == Core::Point && b.kind == Core::Point) return answer((a.a - b.a).length2() <= reach2);
  if (a.kind == Core::Point) return answer(pointSegmentDist2(a.a, b.a, b.b) <= reach2);
  if (b.kind == Core::Point) return answer(pointSegmentDist2(b.a, a.a, a.b) <= reach2);
  return answer(segmentSegmentDist2(a.a, a.b, b.a, b.b) <= reach2);
}

}  // namespace eng::phys
