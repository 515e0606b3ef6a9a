#include "client/render/RainPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "client/Shaders.h"
#include "client/render/Passes.h"

namespace client {
namespace {

// Rain falls at about 9 m/s, leaning with a light wind.
const glm::vec3 kFallVelocity{1.2f, -9.0f, 0.6f};
// What the eye makes of a drop in a frame or two: a streak that long.
constexpr float kStreakSeconds = 0.045f;
const glm::vec3 kBox{36.0f, 18.0f, 36.0f};

}  // namespace

bool RainPass::init(const std::string& header, std::string& error) {
  streaks_ = gl::Program::build(header, "", shaders::kCommon, shaders::kRainVert, shaders::kRainFrag, error);
  if (!streaks_) return false;
  drops_ = gl::Program::build(header, "", shaders::kCommon, shaders::kDropsVert, shaders::kDropsFrag, error);
  if (!drops_) return false;
  viewProj_ = streaks_.uniform("uViewProj");
  cameraPos_ = streaks_.uniform("uCameraPos");
  fall_ = streaks_.uniform("uFall");
  streak_ = streaks_.uniform("uStreak");
  box_ = streaks_.uniform("uBox");
  color_ = streaks_.uniform("uRainColor");
  dropTime_ = drops_.uniform("uTime");
  dropAspect_ = drops_.uniform("uAspect");
  dropBrightness_ = drops_.uniform("uBrightness");
  empty_ = gl::makeVertexArray();
  return gl::ok("setting up the rain", error);
}

void RainPass::drawStreaks(const FrameUniforms& f, float density, glm::vec3 color) const {
  const int count = static_cast<int>(std::lround(std::clamp(density, 0.0f, 1.0f) * kStreaks));
  if (count == 0 || f.view.orthographic) return;
  gl::PipelineState state;
  state.blend = true;
  state.depthWrite = false;
  state.cull = false;
  state.apply();
  glUseProgram(streaks_.get());
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(f.view.viewProj));
  glUniform3fv(cameraPos_, 1, glm::value_ptr(f.view.eye));
  // Wrapped by the box here, in doubles, so that the shader's floats stay small however long the run.
  const glm::dvec3 fallen = glm::dvec3(kFallVelocity) * static_cast<double>(f.time);
  const glm::dvec3 box(kBox);
  const glm::vec3 fall(glm::mod(fallen, box));
  glUniform3fv(fall_, 1, glm::value_ptr(fall));
  const glm::vec3 streak = kFallVelocity * kStreakSeconds;
  glUniform3fv(streak_, 1, glm::value_ptr(streak));
  glUniform3fv(box_, 1, glm::value_ptr(kBox));
  glUniform4f(color_, color.x, color.y, color.z, 0.42f);
  glBindVertexArray(empty_.get());
  glDrawArrays(GL_TRIANGLES, 0, count * 6);
  glBindVertexArray(0);
}

void RainPass::drawDrops(float seconds, float aspect, float density, float brightness) const {
  const int count = static_cast<int>(std::lround(std::clamp(density, 0.0f, 1.0f) * kDrops));
  if (count == 0) return;
  gl::PipelineState state;
  state.blend = true;
  state.depthTest = false;
  state.depthWrite = false;
  state.cull = false;
  state.apply();
  glUseProgram(drops_.get());
  // The drops' own clock repeats every hour, to keep its float precise.
  glUniform1f(dropTime_, std::fmod(seconds, 3600.0f));
  glUniform1f(dropAspect_, aspect);
  glUniform1f(dropBrightness_, brightness);
  glBindVertexArray(empty_.get());
  glDrawArrays(GL_TRIANGLES, 0, count * 6);
  glBindVertexArray(0);
}

}  // namespace client
