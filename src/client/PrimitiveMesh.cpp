/*
 * Builds triangle lists for simple shapes. Flat shapes go straight to the Builder as quads, while
 * round ones are first described as a profile of (radius, y) points that lathe() turns about the y
 * axis. Everything ends in Builder::tri(), which fixes the winding, so callers need only give a
 * rough outward direction.
 */
#include "client/PrimitiveMesh.h"

#include <cmath>

namespace client {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSides = 16;  // round shapes: sides around, and rings per half sphere / 2

struct Builder {
  std::vector<PrimitiveVertex> out;
  // Adds a triangle with its face normal, turned so that it winds counter-clockwise around `outward`.
  void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no normal to normalise, so it is dropped.
    if (len < 1e-9f) return;
    n /= len;
    if (glm::dot(n, outward) < 0.0f) {
      // Swapping two corners reverses the winding, so the normal must flip with it.
      std::swap(b, c);
      n = -n;
    }
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
  }
  // The corners must follow the outline in order, since the quad is split along a to c.
  void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward) {
    tri(a, b, c, outward);
    tri(a, c, d, outward);
  }
};

glm::vec3 ring(float angle, float radius, float y) {
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// A surface of revolution about y through the profile points (radius, y), with flat caps where the
// profile starts or ends off the axis.
void lathe(Builder& b, const std::vector<glm::vec2>& profile) {
  for (int s = 0; s < kSides; ++s) {
    const float a0 = 2 * kPi * s / kSides, a1 = 2 * kPi * (s + 1) / kSides;
    const float mid = (a0 + a1) * 0.5f;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
      const glm::vec2 p = profile[i], q = profile[i + 1];
      // Perpendicular to the profile segment. For the cylinder wall from (0.5, -1) to (0.5, 1) it
      // is the radial direction times 2, with no y part. It points outward only if the profile
      // runs from bottom to top.
      const glm::vec3 outward =
          glm::vec3(std::cos(mid), 0.0f, std::sin(mid)) * (q.y - p.y) + glm::vec3(0.0f, p.x - q.x, 0.0f);
      const glm::vec3 v00 = ring(a0, p.x, p.y), v01 = ring(a1, p.x, p.y);
      const glm::vec3 v10 = ring(a0, q.x, q.y), v11 = ring(a1, q.x, q.y);
      glm::vec3 faceOut = outward;
      if (glm::length(faceOut) < 1e-6f) faceOut = glm::vec3(std::cos(mid), 0, std::sin(mid));
      // An end on the axis collapses two corners into one, leaving a single triangle.
      if (p.x < 1e-6f) {
        b.tri(v00, v10, v11, faceOut);
      } else if (q.x < 1e-6f) {
        b.tri(v00, v01, v10, faceOut);
      } else {
        b.quad(v00, v01, v11, v10, faceOut);
      }
    }
    const glm::vec2 first = profile.front(), last = profile.back();
    // The first point gets the cap facing down and the last the cap facing up, again assuming a
    // profile that runs upward.
    if (first.x > 1e-6f)
      b.tri(glm::vec3(0, first.y, 0), ring(a0, first.x, first.y), ring(a1, first.x, first.y), {0, -1, 0});
    if (last.x > 1e-6f)
      b.tri(glm::vec3(0, last.y, 0), ring(a0, last.x, last.y), ring(a1, last.x, last.y), {0, 1, 0});
  }
}

// Appends five points from bottom to top. The angle goes from 90 degrees to 0 for the lower half
// and from 0 to 90 for the upper, in steps of 22.5.
void halfSphereProfile(std::vector<glm::vec2>& profile, float centreY, bool top, float radius) {
  const int rings = kSides / 2;
  for (int i = 0; i <= rings / 2; ++i) {
    const float a = (top ? i : rings / 2 - i) * kPi / rings;  // 0 at the equator
    const float r = std::cos(a) * radius, y = std::sin(a) * radius;
    profile.push_back({r, top ? centreY + y : centreY - y});
  }
}

}  // namespace

std::vector<PrimitiveVertex> PrimitiveMesh::build(eng::MeshShape shape) {
  Builder b;
  switch (shape) {
    case eng::MeshShape::Box: {
      const float h = 0.5f;
      for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
          // u and v span the face along the other two axes. For axis 0 and sign 1 the centre is
          // (0.5, 0, 0), u points along y and v along z.
          glm::vec3 n(0.0f);
          n[axis] = static_cast<float>(sign);
          glm::vec3 u(0.0f), v(0.0f);
          u[(axis + 1) % 3] = h;
          v[(axis + 2) % 3] = h;
          const glm::vec3 c = n * h;
          b.quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
      break;
    }
    case eng::MeshShape::Plane:
      b.quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
      break;
    case eng::MeshShape::Quad:
      b.quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
      break;
    case eng::MeshShape::Cylinder:
      lathe(b, {{0.5f, -1.0f}, {0.5f, 1.0f}});
      break;
    case eng::MeshShape::Sphere: {
      std::vector<glm::vec2> profile;
      halfSphereProfile(profile, 0.0f, false, 0.5f);
      // Both halves contain the equator point; one is removed so that the profile has no
      // zero-length segment.
      profile.pop_back();
      halfSphereProfile(profile, 0.0f, true, 0.5f);
      lathe(b, profile);
      break;
    }
    case eng::MeshShape::Capsule: {
      std::vector<glm::vec2> profile;
      halfSphereProfile(profile, -0.5f, false, 0.5f);
      // Here the two equators lie at y = -0.5 and 0.5, so the segment joining them becomes the
      // straight wall.
      halfSphereProfile(profile, 0.5f, true, 0.5f);
      lathe(b, profile);
      break;
    }
  }
  // A member of a local is not moved implicitly on return, so without std::move the vector would
  // be copied.
  return std::move(b.out);
}

// Distances to the farthest corner, rounded up so that the sphere never cuts the shape: the box
// has sqrt(0.75) = 0.86603, the cylinder sqrt(0.25 + 1) = 1.11803.
float PrimitiveMesh::boundingRadius(eng::MeshShape shape) {
  switch (shape) {
    case eng::MeshShape::Box:
      return 0.8661f;
    case eng::MeshShape::Sphere:
      return 0.5f;
    case eng::MeshShape::Cylinder:
      return 1.1181f;
    case eng::MeshShape::Capsule:
      return 1.0f;
    case eng::MeshShape::Plane:
    case eng::MeshShape::Quad:
      return 0.7072f;
  }
  return 1.0f;
}

}  // namespace client
