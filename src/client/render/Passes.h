#pragma once
// The passes of a frame, each a value built once (its programs and fixed state) whose draw() only
// issues GL: no scene walk, no physics. They share FrameUniforms, the frame's camera, sun and sky.
#include <array>
#include <span>
#include <string>

#include <glm/glm.hpp>

#include "client/render/DrawList.h"
#include "client/render/FrameView.h"
#include "client/render/Gl.h"
#include "client/render/Quality.h"
#include "client/render/StaticBatch.h"

namespace client {

class PartLibrary;
class RenderScene;

struct FrameUniforms {
  FrameView view;
  glm::vec3 sunDir{0, 1, 0};
  glm::vec3 sunColor{1.0f};                             // linear
  glm::vec3 zenith{0.3f}, horizon{0.6f}, ground{0.4f};  // linear
  glm::vec3 skyAmbient{0.3f}, groundAmbient{0.2f};      // linear
  glm::vec2 fog{1e9f, 2e9f};
  float time = 0.0f;
  bool shadows = false;
  glm::mat4 lightViewProj{1.0f};
  float shadowTexel = 0.001f, shadowOffset = 0.05f;
  float shadowFadeStart = 50.0f, shadowFadeEnd = 70.0f;
  gl::Handle shadowMap = 0;
  float aspect = 1.0f;
  // The weather's and the hour's share (see AtmosphereLook).
  float emissive = 1.0f, windowsLit = 0.14f, wet = 0.0f, cloudCover = 0.55f;
  glm::vec3 cloudShade{1.0f};
  bool sunDisc = true;
  bool headlights = false;    // drawn with the programs that light the taxi's beams
  glm::mat4 headlight{1.0f};  // world to the taxi's nose
  glm::vec3 headlightColor{0.0f};
};

// The programs that draw surfaces: plain, facade and water, with or without the shadow map.
struct SurfacePrograms {
  struct Program {
    gl::Program program;
    int viewProj = -1, cameraPos = -1, fog = -1, time = -1, sunDir = -1, sunColor = -1, zenith = -1,
        horizon = -1, ground = -1, skyAmbient = -1, groundAmbient = -1, lightViewProj = -1, shadowOffset = -1,
        shadowMap = -1, shadowParams = -1, facadeGrid = -1, facadeGlass = -1, opacity = -1;
    int emissive = -1, windowsLit = -1, wet = -1, headlight = -1, headlightColor = -1;
  };
  std::array<Program, static_cast<int>(InstanceKind::Count)> byKind;
  // The same with the taxi's beams, built the first time a frame has them (by day none does).
  std::array<Program, static_cast<int>(InstanceKind::Count)> headlit;
  Program depth;

  bool build(const std::string& header, const Quality& quality, std::string& error);
  // Builds `headlit` once; whether it is there (a failure is said once, in `error`).
  bool buildHeadlit(std::string& error);
  // Makes `kind`'s program current with the frame's uniforms.
  const Program& use(InstanceKind kind, const FrameUniforms& f) const;

 private:
  std::string header_, shadowDefines_;
  bool headlitBuilt_ = false, headlitFailed_ = false;
};

// Draws the instances of some buckets, each bucket's part once with all its instances, at the bucket's
// opacity.
void drawBuckets(const PartLibrary& parts, gl::Handle instanceBuffer,
                 const std::vector<InstanceBucket>& buckets, bool blendedTriangles, bool depthOnly,
                 const SurfacePrograms& programs, const FrameUniforms& f);

// Draws the ranges of `kind` of the static chunks, at each chunk's level of detail (only the triangles
// that cast shadows with `castersOnly`). The current program must be set.
void drawChunks(const RenderScene& scene, std::span<const ChunkDraw> chunks, SurfaceKind kind,
                bool castersOnly);

class ShadowPass {
 public:
  bool init(int size, std::string& error);
  // Renders the casters into the depth map seen from the sun.
  void draw(const FrameUniforms& f, const DrawList& list, const RenderScene& scene, const PartLibrary& parts,
            gl::Handle instanceBuffer, const SurfacePrograms& programs) const;
  gl::Handle texture() const { return depth_.get(); }
  int size() const { return size_; }

 private:
  int size_ = 0;
  gl::Texture depth_;
  gl::Framebuffer target_;
};

class OpaquePass {
 public:
  void draw(const FrameUniforms& f, const DrawList& list, const RenderScene& scene, const PartLibrary& parts,
            gl::Handle instanceBuffer, const SurfacePrograms& programs) const;
};

class SkyPass {
 public:
  bool init(const std::string& header, bool clouds, std::string& error);
  void draw(const FrameUniforms& f, float fieldOfViewRadians) const;

 private:
  gl::Program sky_, sun_;
  gl::Texture clouds_;
  gl::VertexArray empty_;
  bool cloudy_ = false;
  int skyInv_ = -1, skyCam_ = -1, skyDir_ = -1, skyColor_ = -1, skyZenith_ = -1, skyHorizon_ = -1,
      skyGround_ = -1, skyClouds_ = -1, skyDrift_ = -1, skyCover_ = -1, skyShade_ = -1;
  int sunCentre_ = -1, sunHalf_ = -1, sunColor_ = -1;
};

class TransparentPass {
 public:
  bool init(const std::string& header, std::string& error);
  void draw(const FrameUniforms& f, const DrawList& list, const RenderScene& scene, const PartLibrary& parts,
            gl::Handle instanceBuffer, const SurfacePrograms& programs, int blobPart) const;

 private:
  gl::Program blob_;
  int viewProj_ = -1, cameraPos_ = -1, fog_ = -1;
};

// The 3D picture drawn off screen at a share of the window's size (multisampled where asked), then
// scaled onto the window with FXAA where asked.
class PostPass {
 public:
  bool init(const std::string& header, const Quality& quality, std::string& error);
  // Makes the off-screen target current for a picture of `width` x `height` pixels.
  void begin(int width, int height, std::string& error);
  // Puts the picture on the window's framebuffer at (x, y, width, height).
  void finish(int x, int y, int width, int height) const;

 private:
  int samples_ = 0;
  int width_ = 0, height_ = 0;  // of the targets, this frame's picture
  gl::Program program_;
  int scene_ = -1, texel_ = -1;
  gl::Texture color_;
  gl::Renderbuffer depth_, msColor_, msDepth_;
  gl::Framebuffer resolved_, multisampled_;
  gl::VertexArray empty_;
};

}  // namespace client
