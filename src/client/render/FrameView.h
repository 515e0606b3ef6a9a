#pragma once
// FrameView: one camera's view of a frame (matrices, eye, planes) and the view-frustum tests the
// culling uses. Plain maths: no GL.
#include <array>

#include <glm/glm.hpp>

namespace client {

struct Frustum {
  std::array<glm::vec4, 6> planes{};  // (normal, distance), inside positive

  static Frustum of(const glm::mat4& viewProj);
  bool sphere(const glm::vec3& centre, float radius) const;
  bool box(const glm::vec3& lo, const glm::vec3& hi) const;
};

struct FrameView {
  glm::mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
  glm::vec3 eye{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  float nearPlane = 0.1f, farPlane = 100.0f;
  float fovY = 1.0f;  // radians
  float aspect = 1.0f;
  bool orthographic = false;
  Frustum frustum;

  // A camera at `eye` turned by `rotation` (our frame looks along +z, GL's along -z).
  static FrameView perspective(const glm::vec3& eye, const glm::mat4& rotation, float fovYRadians,
                               float aspect, float nearPlane, float farPlane);
  static FrameView ortho(const glm::vec3& eye, const glm::mat4& rotation, float halfHeight, float aspect,
                         float nearPlane, float farPlane);
};

// The sun's shadow map over the part of the view nearer than `distance`: a box facing the sun round a
// sphere that holds that slice of the frustum, reaching `reachTowardsSun` metres further towards the
// sun for casters outside the view (tall buildings). The box's centre moves in whole texels of a
// `mapSize` map, so the shadows' edges stand still while the camera moves.
glm::mat4 fitSunShadow(const FrameView& view, const glm::vec3& sunDir, float distance, int mapSize,
                       float reachTowardsSun);

}  // namespace client
