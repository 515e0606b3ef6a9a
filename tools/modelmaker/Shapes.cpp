/*
 * Turns solids into triangles in one node's batches. Every shape ends in triangle(), which applies
 * the current placement, drops triangles without area, fixes the winding and shares vertices, so
 * callers may pass corners in either order as long as the normals point outward. The placement is
 * read as each triangle is added, so place() must come before the shapes it should move. latheX()
 * and sphere() change it for one lathe() call and put it back.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace modelmaker {
namespace {

constexpr float kPi = 3.14159265358979f;

float cross2(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

float signedArea(const std::vector<glm::vec2>& p) {
  float a = 0.0f;
  for (size_t i = 0; i < p.size(); ++i) a += cross2(p[i], p[(i + 1) % p.size()]);
  return a * 0.5f;
}

// Expects a, b, c counter-clockwise. A point on an edge counts as inside, so no ear is cut along a
// vertex that touches it.
bool insideTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return cross2(b - a, p - a) >= 0.0f && cross2(c - b, p - b) >= 0.0f && cross2(a - c, p - c) >= 0.0f;
}

// Ear clipping of a simple counter-clockwise polygon; returns index triples.
std::vector<size_t> triangulate(const std::vector<glm::vec2>& p) {
  std::vector<size_t> idx(p.size()), out;
  for (size_t i = 0; i < p.size(); ++i) idx[i] = i;
  size_t guard = 0;
  while (idx.size() > 3 && guard++ < 10000) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      const size_t a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
      if (cross2(p[b] - p[a], p[c] - p[b]) <= 1e-7f) continue;  // reflex or flat
      bool empty = true;
      for (size_t k : idx)
        if (k != a && k != b && k != c && insideTriangle(p[k], p[a], p[b], p[c])) empty = false;
      if (!empty) continue;
      // Each cut adds one triangle and removes one point, so the kerb's five points give three
      // triangles. The scan then restarts, because the neighbours have changed.
      out.insert(out.end(), {a, b, c});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;
  }
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

}  // namespace

// A point is rolled first, then pitched, then yawed, and moved last. A pitch of 90 takes +y to +z,
// which is how the traffic light's lathed lenses come to face forward.
void Shapes::place(glm::vec3 at, float yawDegrees, float pitchDegrees, float rollDegrees) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
  m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(pitchDegrees), glm::vec3(1, 0, 0));
  m = glm::rotate(m, glm::radians(rollDegrees), glm::vec3(0, 0, 1));
  place_ = m;
}

void Shapes::triangle(int material, const Vertex& a, const Vertex& b, const Vertex& c) {
  // The inverse transpose keeps normals perpendicular to the surface under uneven scale, such as
  // the torso's 1.22, 1, 0.72. No scale may be zero, or the matrix has no inverse.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(place_)));
  Vertex v[3] = {a, b, c};
  for (Vertex& x : v) {
    x.position = glm::vec3(place_ * glm::vec4(x.position, 1.0f));
    x.normal = glm::normalize(nm * x.normal);
  }
  const glm::vec3 face = glm::cross(v[1].position - v[0].position, v[2].position - v[0].position);
  if (glm::length(face) < 1e-10f) return;  // degenerate
  // Wind every triangle counter-clockwise round its normals.
  if (glm::dot(face, v[0].normal + v[1].normal + v[2].normal) < 0.0f) std::swap(v[1], v[2]);
  Batch& b0 = batch(material);
  for (const Vertex& x : v) {
    // Share a vertex with an identical one of the last few written (strips and fans repeat them).
    uint32_t found = UINT32_MAX;
    const size_t n = b0.vertices.size();
    // Looks back over at most 64 vertices, newest first; adding 64 to k avoids an unsigned n - 64
    // wrapping round. Normals must agree within about 0.8 degrees, so faces meeting at a crease
    // keep separate vertices.
    for (size_t k = n; k > 0 && k + 64 > n; --k) {
      const Vertex& y = b0.vertices[k - 1];
      if (glm::length(y.position - x.position) < 1e-6f && glm::dot(y.normal, x.normal) > 0.9999f) {
        found = static_cast<uint32_t>(k - 1);
        break;
      }
    }
    if (found == UINT32_MAX) {
      found = static_cast<uint32_t>(n);
      b0.vertices.push_back(x);
    }
    b0.indices.push_back(found);
  }
}

// Fans out from points[0], which suits convex outlines only: a quad becomes 0-1-2 and 0-2-3.
void Shapes::flat(int material, std::vector<glm::vec3> points, glm::vec3 normal) {
  if (points.size() < 3) return;
  for (size_t i = 1; i + 1 < points.size(); ++i)
    triangle(material, {points[0], normal}, {points[i], normal}, {points[i + 1], normal});
}

void Shapes::polygon(int material, const std::vector<glm::vec3>& points) {
  if (points.size() < 3) return;
  // The crosses add up to twice the area along the normal, so the order of the points picks the
  // side it faces: the one from which they run counter-clockwise.
  glm::vec3 n(0.0f);
  for (size_t i = 0; i < points.size(); ++i)
    n += glm::cross(points[i] - points[0], points[(i + 1) % points.size()] - points[0]);
  if (glm::length(n) < 1e-9f) return;
  flat(material, points, glm::normalize(n));
}

void Shapes::box(int material, glm::vec3 centre, glm::vec3 size, float bevel) {
  const glm::vec3 h = size * 0.5f;
  // At most 45% of the smallest half size, so opposite insets never meet: a box of 0.03 x 0.045 x
  // 0.03 asking for 0.01 gets 0.015 * 0.45 = 0.00675.
  const float b = std::clamp(bevel, 0.0f, std::min(h.x, std::min(h.y, h.z)) * 0.45f);
  // Each face is inset by the bevel on its four sides; chamfer strips join neighbouring faces along
  // the edges and a small triangle closes each corner.
  auto corner = [&](glm::vec3 s, int face) {
    // The corner of face `face` (0 x, 1 y, 2 z) nearest the box corner with signs s.
    glm::vec3 p = s * h;
    for (int a = 0; a < 3; ++a)
      if (a != face) p[a] -= s[a] * b;
    return centre + p;
  };
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      std::vector<glm::vec3> pts;
      for (auto [su, sv] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
        glm::vec3 s(0.0f);
        s[axis] = sign;
        s[u] = su;
        s[v] = sv;
        pts.push_back(corner(s, axis));
      }
      glm::vec3 n(0.0f);
      n[axis] = sign;
      flat(material, pts, n);
    }
  // Without a bevel the faces already meet and the strips would have no area: 12 triangles,
  // against 44 with a bevel.
  if (b <= 0.0f) return;
  // Edges: along axis a, at the signs (su, sv) of the other two.
  for (int a = 0; a < 3; ++a) {
    const int u = (a + 1) % 3, v = (a + 2) % 3;
    for (float su : {-1.0f, 1.0f})
      for (float sv : {-1.0f, 1.0f}) {
        glm::vec3 s0(0.0f), s1(0.0f);
        s0[a] = -1;
        s1[a] = 1;
        s0[u] = s1[u] = su;
        s0[v] = s1[v] = sv;
        glm::vec3 n(0.0f);
        n[u] = su;
        n[v] = sv;
        flat(material, {corner(s0, u), corner(s1, u), corner(s1, v), corner(s0, v)}, glm::normalize(n));
      }
  }
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const glm::vec3 s(sx, sy, sz);
        flat(material, {corner(s, 0), corner(s, 1), corner(s, 2)}, glm::normalize(s));
      }
}

void Shapes::extrude(int material, std::vector<glm::vec2> profile, float x0, float x1, float bevel,
                     float crease) {
  // The profile's points are (z, y). Work counter-clockwise seen from +x.
  if (profile.size() < 3) return;
  // Seen from +x, z runs to the left: counter-clockwise there is clockwise in (z, y).
  if (signedArea(profile) > 0.0f) std::reverse(profile.begin(), profile.end());
  // From here the profile runs clockwise in (z, y), which makes the left-hand normal of each edge
  // point outward.
  const size_t n = profile.size();
  std::vector<glm::vec2> edgeNormal(n);  // outward, of the edge from point i to i + 1
  for (size_t i = 0; i < n; ++i) {
    // Neighbouring points must differ, the last and first included: an edge without length has no
    // direction to normalise.
    glm::vec2 d = glm::normalize(profile[(i + 1) % n] - profile[i]);
    edgeNormal[i] = glm::vec2(-d.y, d.x);
  }
  const float cosCrease = std::cos(glm::radians(crease));
  // Per point, the normal on each side of it: one shared normal where the turn is gentle.
  std::vector<glm::vec2> before(n), after(n);
  for (size_t i = 0; i < n; ++i) {
    glm::vec2 a = edgeNormal[(i + n - 1) % n], c = edgeNormal[i];
    // With a crease of 30, edges turning by 20 degrees share their averaged normal, while a turn
    // of 40 keeps both and stays sharp.
    if (glm::dot(a, c) >= cosCrease) a = c = glm::normalize(a + c);
    before[i] = a;
    after[i] = c;
  }
  const float b = std::max(0.0f, std::min(bevel, (x1 - x0) * 0.45f));
  std::vector<glm::vec2> inset(n);
  for (size_t i = 0; i < n; ++i) {
    glm::vec2 a = edgeNormal[(i + n - 1) % n], c = edgeNormal[i];
    // Dividing by 1 + cos(turn) moves both edges in by exactly b: at a right angle k is 1 and the
    // point shifts by b along each normal. The floor of 0.3 keeps very sharp points from shooting
    // inward by more than about 2.6 b.
    float k = 1.0f + glm::dot(a, c);
    inset[i] = profile[i] - (a + c) * (b / std::max(k, 0.3f));
  }
  auto at = [](float x, glm::vec2 p) { return glm::vec3(x, p.y, p.x); };
  auto nrm = [](glm::vec2 q, float nx) { return glm::normalize(glm::vec3(nx, q.y, q.x)); };
  const float xa = x0 + b, xb = x1 - b;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    // The band round the profile.
    Vertex p0{at(xa, profile[i]), nrm(after[i], 0)}, p1{at(xb, profile[i]), nrm(after[i], 0)};
    Vertex p2{at(xb, profile[j]), nrm(before[j], 0)}, p3{at(xa, profile[j]), nrm(before[j], 0)};
    triangle(material, p0, p1, p2);
    triangle(material, p0, p2, p3);
    if (b <= 0.0f) continue;
    // The bevels between the band and each side.
    for (float side : {-1.0f, 1.0f}) {
      const float xe = side > 0 ? xb : xa, xs = side > 0 ? x1 : x0;
      // Bevel normals lean 45 degrees to the side, so they differ from the band's at the same
      // points and the rim stays a crisp edge.
      Vertex e0{at(xe, profile[i]), nrm(after[i], side)}, e1{at(xe, profile[j]), nrm(before[j], side)};
      Vertex s0{at(xs, inset[i]), nrm(after[i], side)}, s1{at(xs, inset[j]), nrm(before[j], side)};
      triangle(material, e0, e1, s1);
      triangle(material, e0, s1, s0);
    }
  }
  // The two sides.
  std::vector<glm::vec2> cap = b > 0.0f ? inset : profile;
  std::vector<glm::vec2> ccw = cap;
  if (signedArea(ccw) < 0.0f) std::reverse(ccw.begin(), ccw.end());
  const auto tris = triangulate(ccw);
  for (float side : {-1.0f, 1.0f}) {
    const float xs = side > 0 ? x1 : x0;
    const glm::vec3 nn(side, 0, 0);
    for (size_t k = 0; k + 2 < tris.size(); k += 3)
      triangle(material, {at(xs, ccw[tris[k]]), nn}, {at(xs, ccw[tris[k + 1]]), nn},
               {at(xs, ccw[tris[k + 2]]), nn});
  }
}

void Shapes::lathe(int material, glm::vec3 base, const std::vector<glm::vec2>& profile, int segments,
                   float crease) {
  // Profile points are (radius, height), from the bottom up; radius 0 closes the shape on its axis.
  const size_t n = profile.size();
  if (n < 2 || segments < 3) return;
  const float cosCrease = std::cos(glm::radians(crease));
  std::vector<glm::vec2> edgeNormal(n - 1);  // (radial, up), outward
  for (size_t i = 0; i + 1 < n; ++i) {
    glm::vec2 d = profile[i + 1] - profile[i];
    float len = glm::length(d);
    d = len > 1e-7f ? d / len : glm::vec2(0, 1);
    edgeNormal[i] = glm::vec2(d.y, -d.x);
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    // Each end of the edge blends with the neighbour it touches. The street lamp's foot turns by
    // about 31 degrees at (0.16, 0.35), under the default 40, so it is smooth there. The profile's
    // two end points have no neighbour and keep their edge's own normal.
    glm::vec2 na = edgeNormal[i], nb = edgeNormal[i];
    if (i > 0 && glm::dot(edgeNormal[i - 1], edgeNormal[i]) >= cosCrease)
      na = glm::normalize(edgeNormal[i - 1] + edgeNormal[i]);
    if (i + 2 < n && glm::dot(edgeNormal[i + 1], edgeNormal[i]) >= cosCrease)
      nb = glm::normalize(edgeNormal[i + 1] + edgeNormal[i]);
    for (int s = 0; s < segments; ++s) {
      const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
      const glm::vec3 r0(std::cos(a0), 0, std::sin(a0)), r1(std::cos(a1), 0, std::sin(a1));
      auto vert = [&](const glm::vec3& r, glm::vec2 p, glm::vec2 q) {
        return Vertex{base + r * p.x + glm::vec3(0, p.y, 0), glm::normalize(r * q.x + glm::vec3(0, q.y, 0))};
      };
      Vertex v00 = vert(r0, profile[i], na), v10 = vert(r1, profile[i], na);
      Vertex v01 = vert(r0, profile[i + 1], nb), v11 = vert(r1, profile[i + 1], nb);
      // At radius 0 two of the four corners coincide, so just the other triangle is added: one per
      // segment at a cone's tip.
      if (profile[i].x > 1e-6f) triangle(material, v00, v10, v11);
      if (profile[i + 1].x > 1e-6f) triangle(material, v00, v11, v01);
    }
  }
}

void Shapes::latheX(int material, glm::vec3 centre, const std::vector<glm::vec2>& profile, int segments,
                    float crease) {
  // Turning by -90 about z takes +y to +x, so profile heights become distances along x from the
  // centre. Multiplying on the right keeps the caller's placement in force around this one.
  const glm::mat4 saved = place_;
  place_ = saved * glm::translate(glm::mat4(1.0f), centre) *
           glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(0, 0, 1));
  lathe(material, glm::vec3(0.0f), profile, segments, crease);
  place_ = saved;
}

void Shapes::sphere(int material, glm::vec3 centre, glm::vec3 radii, int segments) {
  std::vector<glm::vec2> profile;
  // 12 segments give 6 rings, 30 degrees apart. The floor of 3 rings means 60 degrees at most,
  // below the 80 passed to lathe() as crease, so spheres are smooth from pole to pole.
  const int rings = std::max(3, segments / 2);
  for (int i = 0; i <= rings; ++i) {
    const float a = -kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(rings);
    profile.emplace_back(std::cos(a), std::sin(a));
  }
  profile.front().x = profile.back().x = 0.0f;
  const glm::mat4 saved = place_;
  place_ = saved * glm::translate(glm::mat4(1.0f), centre) * glm::scale(glm::mat4(1.0f), radii);
  lathe(material, glm::vec3(0.0f), profile, segments, 80.0f);
  place_ = saved;
}

}  // namespace modelmaker
