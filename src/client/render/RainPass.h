#pragma once
// RainPass: falling streaks round the camera, drawn into the 3D picture after the see-through surfaces,
// and raindrops on the lens near the screen's edges, drawn over the finished picture. Both come from
// the vertex number alone (no buffers), so they cost a few thousand vertices and the pixels they cover.
#include <string>

#include <glm/glm.hpp>

#include "client/render/Gl.h"

namespace client {

struct FrameUniforms;

class RainPass {
 public:
  static constexpr int kStreaks = 1800;
  static constexpr int kDrops = 22;

  bool init(const std::string& header, std::string& error);
  // `density` 0..1 scales the streaks drawn; `color` is theirs (sRGB), lit by the scene.
  void drawStreaks(const FrameUniforms& f, float density, glm::vec3 color) const;
  // Over the window's picture, whose viewport is current. `brightness` lights the drops' highlights.
  void drawDrops(float seconds, float aspect, float density, float brightness) const;

 private:
  gl::Program streaks_, drops_;
  gl::VertexArray empty_;
  int viewProj_ = -1, cameraPos_ = -1, fall_ = -1, streak_ = -1, box_ = -1, color_ = -1;
  int dropTime_ = -1, dropAspect_ = -1, dropBrightness_ = -1;
};

}  // namespace client
