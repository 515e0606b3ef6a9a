/*
 * Builds the matrices and culling planes of a camera, and the light matrix for the sun's shadow
 * map. Both camera builders share one view matrix and derive the frustum from the finished
 * view-projection, so the planes and the drawn picture agree. The shadow fit reads the eye,
 * forward axis, field of view, aspect and far plane of a finished view.
 */
#include "client/render/FrameView.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace client {

Frustum Frustum::of(const glm::mat4& viewProj) {
  // Gribb and Hartmann: the planes are sums and differences of the matrix's rows.
  Frustum f;
  // GLM stores columns, so after transposing, t[i] is row i of the matrix.
  const glm::mat4 t = glm::transpose(viewProj);
  f.planes[0] = t[3] + t[0];
  f.planes[1] = t[3] - t[0];
  f.planes[2] = t[3] + t[1];
  f.planes[3] = t[3] - t[1];
  f.planes[4] = t[3] + t[2];
  f.planes[5] = t[3] - t[2];
  // Unit normals make the plane equation a distance in world units, which the radius in sphere()
  // is compared with. The lower bound avoids dividing by zero for a degenerate matrix.
  for (auto& p : f.planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
  return f;
}

bool Frustum::sphere(const glm::vec3& c, float radius) const {
  for (const auto& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
  return true;
}

// If even this corner is behind a plane, the whole box is outside. The test errs towards true: a
// large box near a frustum edge can pass without being visible.
bool Frustum::box(const glm::vec3& lo, const glm::vec3& hi) const {
  for (const auto& p : planes) {
    // The corner furthest along the plane's normal.
    const glm::vec3 c(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
    if (glm::dot(glm::vec3(p), c) + p.w < 0.0f) return false;
  }
  return true;
}

namespace {
glm::mat4 viewOf(const glm::vec3& eye, const glm::mat4& rotation) {
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), eye) * rotation;
  // Flipping z after the inverse turns our +z view direction into GL's -z. It also mirrors the
  // triangles' winding, which the front-face setting in PipelineState::apply has to match.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}
}  // namespace

FrameView FrameView::perspective(const glm::vec3& eye, const glm::mat4& rotation, float fovYRadians,
                                 float aspect, float nearPlane, float farPlane) {
  FrameView v;
  v.view = viewOf(eye, rotation);
  v.proj = glm::perspective(fovYRadians, aspect, nearPlane, farPlane);
  v.viewProj = v.proj * v.view;
  v.eye = eye;
  v.forward = glm::normalize(glm::vec3(rotation * glm::vec4(0, 0, 1, 0)));
  v.nearPlane = nearPlane;
  v.farPlane = farPlane;
  v.fovY = fovYRadians;
  v.aspect = aspect;
  v.frustum = Frustum::of(v.viewProj);
  return v;
}

// Leaves fovY at its default, so the result does not suit fitSunShadow, which works from a
// perspective angle.
FrameView FrameView::ortho(const glm::vec3& eye, const glm::mat4& rotation, float halfHeight, float aspect,
                           float nearPlane, float farPlane) {
  FrameView v;
  v.view = viewOf(eye, rotation);
  v.proj =
      glm::ortho(-halfHeight * aspect, halfHeight * aspect, -halfHeight, halfHeight, nearPlane, farPlane);
  v.viewProj = v.proj * v.view;
  v.eye = eye;
  v.forward = glm::normalize(glm::vec3(rotation * glm::vec4(0, 0, 1, 0)));
  v.nearPlane = nearPlane;
  v.farPlane = farPlane;
  v.aspect = aspect;
  v.orthographic = true;
  v.frustum = Frustum::of(v.viewProj);
  return v;
}

glm::mat4 fitSunShadow(const FrameView& view, const glm::vec3& sunDir, float distance, int mapSize,
                       float reachTowardsSun) {
  // The slice of the view from the eye to `distance`: a sphere round it, centred on the axis.
  const float far = std::min(distance, view.farPlane);
  const float tanY = std::tan(view.fovY * 0.5f), tanX = tanY * view.aspect;
  // Solving t^2 = (far - t)^2 + far^2 * (tanX^2 + tanY^2) gives t = far * diag2 / 2. With far 100
  // and both tangents 0.5, diag2 is 1.5, and t and the radius are both 75. For wide views t stops
  // at far, and the far corners set the radius.
  const float diag2 = 1.0f + tanX * tanX + tanY * tanY;
  // Centre along the axis at t: equal distance to the eye and to the far corners.
  float t = std::min(far, 0.5f * far * diag2);
  const float radius =
      std::max(t, std::sqrt((far - t) * (far - t) + far * far * (tanX * tanX + tanY * tanY)));
  glm::vec3 centre = view.eye + view.forward * t;

  const glm::vec3 l = glm::normalize(sunDir);
  // lookAt breaks down when up is parallel to the view direction, so a sun near the vertical takes
  // z instead.
  const glm::vec3 up = std::abs(l.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 lightView = glm::lookAt(centre + l * (radius + reachTowardsSun), centre, up);
  // Snap the centre to whole texels in the light's plane.
  const float texel = 2.0f * radius / static_cast<float>(std::max(mapSize, 1));
  glm::vec4 c = lightView * glm::vec4(centre, 1.0f);
  const glm::vec2 snapped = glm::floor(glm::vec2(c) / texel) * texel;
  lightView = glm::translate(glm::mat4(1.0f), glm::vec3(glm::vec2(c) - snapped, 0.0f)) * lightView;
  // The light's eye stands radius + reach from the centre, so this depth ends at the sphere's far
  // side. With radius 75 and reach 200 the sphere fills depths 200 to 350, and 0 to 200 is left
  // for casters.
  const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + reachTowardsSun);
  return proj * lightView;
}

}  // namespace client
