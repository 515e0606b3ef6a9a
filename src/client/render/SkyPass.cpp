/*
 * Paints a frame's background: the sky, with clouds if asked for, then the sun's glow added on
 * top. init() needs a GL context and must succeed before draw(); it compiles both programs, keeps
 * their uniform locations and uploads a cloud texture computed on the CPU. draw() takes colours,
 * sun and time from FrameUniforms. No vertex attributes are supplied, so the vertex shaders have
 * only the vertex index to build their shapes from.
 */
#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "client/Shaders.h"
#include "client/render/Passes.h"

namespace client {
namespace {

constexpr int kSkyVertices = 24 * 16 * 6;
constexpr int kCloudSize = 128;

// Tileable value noise in a few octaves: soft lumps for the cloud layer. The same picture every run.
std::vector<uint8_t> cloudNoise() {
  auto lattice = [](int x, int y, int period) {
    // Wraps the coordinate so that the picture tiles: with period 4, x = 4 gives 0 again. Adding
    // the period mends negatives, since % keeps their sign: -1 gives 3.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(period);
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
  };
  std::vector<uint8_t> out(static_cast<size_t>(kCloudSize * kCloudSize));
  for (int y = 0; y < kCloudSize; ++y)
    for (int x = 0; x < kCloudSize; ++x) {
      float sum = 0.0f, weight = 0.0f, amp = 1.0f;
      // Four octaves of 4, 8, 16 and 32 cells across, weighted 1, 0.5, 0.25 and 0.125. Dividing by
      // the total of 1.875 afterwards keeps the result within 0 to 1, so it fits a byte.
      for (int period = 4; period <= 32; period *= 2) {
        const float fx = static_cast<float>(x) * static_cast<float>(period) / kCloudSize;
        const float fy = static_cast<float>(y) * static_cast<float>(period) / kCloudSize;
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        // Eases the fraction so that its slope is zero at the lattice points, which hides the
        // creases of a linear blend: 0.25 becomes 0.15625.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        const float a = lattice(ix, iy, period), b = lattice(ix + 1, iy, period);
        const float c = lattice(ix, iy + 1, period), d = lattice(ix + 1, iy + 1, period);
        sum += amp * ((a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty);
        weight += amp;
        amp *= 0.5f;
      }
      out[static_cast<size_t>(y * kCloudSize + x)] = static_cast<uint8_t>(std::lround(sum / weight * 255.0f));
    }
  return out;
}

}  // namespace

bool SkyPass::init(const std::string& header, bool clouds, std::string& error) {
  // The CLOUDS define, this flag and the texture go together: draw() sets the cloud uniforms and
  // binds the texture only when the flag is set.
  cloudy_ = clouds;
  sky_ = gl::Program::build(header, clouds ? "#define CLOUDS\n" : "", shaders::kCommon, shaders::kSkyVert,
                            shaders::kSkyFrag, error);
  if (!sky_) return false;
  sun_ = gl::Program::build(header, "", shaders::kCommon, shaders::kSunVert, shaders::kSunFrag, error);
  if (!sun_) return false;
  skyInv_ = sky_.uniform("uInvViewProj");
  skyCam_ = sky_.uniform("uCameraPos");
  skyDir_ = sky_.uniform("uSunDir");
  skyColor_ = sky_.uniform("uSunColor");
  skyZenith_ = sky_.uniform("uZenith");
  skyHorizon_ = sky_.uniform("uHorizon");
  skyGround_ = sky_.uniform("uGround");
  skyClouds_ = sky_.uniform("uClouds");
  skyDrift_ = sky_.uniform("uCloudDrift");
  skyCover_ = sky_.uniform("uCloudCover");
  skyShade_ = sky_.uniform("uCloudShade");
  sunCentre_ = sun_.uniform("uSunCentre");
  sunHalf_ = sun_.uniform("uSunHalf");
  sunColor_ = sun_.uniform("uSunColor");
  // A core profile context refuses to draw without a vertex array bound, even one with no
  // attributes.
  empty_ = gl::makeVertexArray();
  if (clouds) {
    const std::vector<uint8_t> noise = cloudNoise();
    clouds_ = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, clouds_.get());
    // Rows are packed without padding. At 128 bytes they would also suit the default alignment of
    // 4, but another kCloudSize might not. The setting stays in force afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kCloudSize, kCloudSize, 0, GL_RED, GL_UNSIGNED_BYTE, noise.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // One level per pixel, not a blend of two: half the texture reads.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  return gl::ok("setting up the sky", error);
}

void SkyPass::draw(const FrameUniforms& f, float fieldOfViewRadians) const {
  // After the solid shapes, at the far plane, so that only the pixels they left are shaded.
  gl::PipelineState state;
  state.cull = false;
  // A fragment exactly at the far plane equals the usual cleared depth of 1, so a strict "less"
  // would reject the whole sky.
  state.depthFunc = GL_LEQUAL;
  state.depthWrite = false;
  state.apply();
  glUseProgram(sky_.get());
  const glm::mat4 inv = glm::inverse(f.view.viewProj);
  glUniformMatrix4fv(skyInv_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(skyCam_, 1, glm::value_ptr(f.view.eye));
  glUniform3fv(skyDir_, 1, glm::value_ptr(f.sunDir));
  glUniform3fv(skyColor_, 1, glm::value_ptr(f.sunColor));
  glUniform3fv(skyZenith_, 1, glm::value_ptr(f.zenith));
  glUniform3fv(skyHorizon_, 1, glm::value_ptr(f.horizon));
  glUniform3fv(skyGround_, 1, glm::value_ptr(f.ground));
  if (cloudy_) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, clouds_.get());
    glUniform1i(skyClouds_, 0);
    glUniform2f(skyDrift_, f.time * 0.0011f, f.time * 0.0004f);
    glUniform1f(skyCover_, f.cloudCover);
    glUniform3fv(skyShade_, 1, glm::value_ptr(f.cloudShade));
  }
  glBindVertexArray(empty_.get());
  glDrawArrays(GL_TRIANGLES, 0, kSkyVertices);
  // The sun, where it is in front of the camera.
  const glm::vec4 sunClip = f.view.viewProj * glm::vec4(f.sunDir, 0.0f);
  // The direction went in with w = 0, which drops the camera's position and puts the sun at
  // infinity. A clip w near zero or below means it is beside or behind the camera, where the
  // division would blow up or mirror it.
  if (f.sunDisc && sunClip.w > 1e-4f) {
    const float tanHalf = std::tan(fieldOfViewRadians * 0.5f);
    // Half the glow's height in screen units, for 8 degrees either side of the sun: with a 60
    // degree view, 0.1405 / 0.5774 is about 0.24. The width is divided by the aspect so that it
    // stays as wide as it is high.
    const float reach = std::tan(glm::radians(8.0f)) / tanHalf;
    gl::PipelineState add = state;
    add.blend = true;
    add.additive = true;
    add.apply();
    glUseProgram(sun_.get());
    glUniform2f(sunCentre_, sunClip.x / sunClip.w, sunClip.y / sunClip.w);
    glUniform2f(sunHalf_, reach / f.aspect, reach);
    glUniform3fv(sunColor_, 1, glm::value_ptr(f.sunColor));
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  glBindVertexArray(0);
}

}  // namespace client
