/*
 * Compiles the variants of the scene shader and draws instanced parts with them. build() makes one
 * program per instance kind plus a depth-only one; buildHeadlit() adds a second set on demand from
 * the header and defines that build() saved, so it has to come later. use() picks a program and
 * sends the frame's values, and drawBuckets() calls it whenever the kind changes. Constant tables
 * and sampler units are set once, right after compiling.
 */
#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "client/Shaders.h"
#include "client/render/PartLibrary.h"
#include "client/render/Passes.h"

namespace client {
namespace {

// The window grids: bay width and storey height (m), window width and height (share of them).
const glm::vec4 kGrid[5] = {
    {3.0f, 3.4f, 0.0f, 0.0f},    // none
    {3.0f, 3.4f, 0.45f, 0.5f},   // brick: small sash windows
    {1.6f, 3.6f, 0.9f, 0.82f},   // glass: a curtain wall of panes
    {6.0f, 4.5f, 0.75f, 0.16f},  // panel: a high strip of lights on a shed
    {3.2f, 3.4f, 0.42f, 0.55f},  // stucco: tall windows
};
// Glass colour (linear) and the sill's height as a share of the storey.
const glm::vec4 kGlass[5] = {
    {0.05f, 0.06f, 0.08f, 0.3f}, {0.035f, 0.05f, 0.07f, 0.28f}, {0.05f, 0.09f, 0.14f, 0.09f},
    {0.05f, 0.07f, 0.08f, 0.7f}, {0.04f, 0.05f, 0.07f, 0.25f},
};

// Locations belong to one linked program, so this has to run again after each build. A variant
// lacks the uniforms its defines leave out; the checks for >= 0 elsewhere rely on those being
// negative.
void lookUp(SurfacePrograms::Program& p) {
  const gl::Program& g = p.program;
  p.viewProj = g.uniform("uViewProj");
  p.cameraPos = g.uniform("uCameraPos");
  p.fog = g.uniform("uFog");
  p.time = g.uniform("uTime");
  p.sunDir = g.uniform("uSunDir");
  p.sunColor = g.uniform("uSunColor");
  p.zenith = g.uniform("uZenith");
  p.horizon = g.uniform("uHorizon");
  p.ground = g.uniform("uGround");
  p.skyAmbient = g.uniform("uSkyAmbient");
  p.groundAmbient = g.uniform("uGroundAmbient");
  p.lightViewProj = g.uniform("uLightViewProj");
  p.shadowOffset = g.uniform("uShadowOffset");
  p.shadowMap = g.uniform("uShadowMap");
  p.shadowParams = g.uniform("uShadowParams");
  p.facadeGrid = g.uniform("uFacadeGrid");
  p.facadeGlass = g.uniform("uFacadeGlass");
  p.opacity = g.uniform("uOpacity");
  p.emissive = g.uniform("uEmissive");
  p.windowsLit = g.uniform("uWindowsLit");
  p.wet = g.uniform("uWet");
  p.headlight = g.uniform("uHeadlight");
  p.headlightColor = g.uniform("uHeadlightColor");
}

}  // namespace

bool SurfacePrograms::build(const std::string& header, const Quality& quality, std::string& error) {
  std::string shadow;
  if (quality.shadowMapSize > 0)
    shadow = quality.shadowTaps ? "#define SHADOW_MAP\n#define SHADOW_TAPS\n" : "#define SHADOW_MAP\n";
  // Indexed by InstanceKind, as byKind is: a new kind needs an entry here and in buildHeadlit(),
  // and index 2 has to remain water for the shadow test below.
  const char* kinds[] = {"", "#define FACADE\n", "#define WATER\n"};
  for (int k = 0; k < static_cast<int>(InstanceKind::Count); ++k) {
    // Water takes no shadow: its waves are its own shading.
    const std::string defines = std::string(kinds[k]) + (k == 2 ? "" : shadow);
    byKind[static_cast<size_t>(k)].program = gl::Program::build(
        header, defines, shaders::kCommon, shaders::kSceneVert, shaders::kSceneFrag, error);
    if (!byKind[static_cast<size_t>(k)].program) return false;
    lookUp(byKind[static_cast<size_t>(k)]);
  }
  header_ = header;
  shadowDefines_ = shadow;
  depth.program = gl::Program::build(header, "#define DEPTH_ONLY\n", shaders::kCommon, shaders::kSceneVert,
                                     shaders::kSceneFrag, error);
  if (!depth.program) return false;
  lookUp(depth);
  // Uniform values stay with their program, so these are sent once and use() leaves them out.
  // glUniform acts on the current program, hence the binding first.
  for (auto& p : byKind) {
    glUseProgram(p.program.get());
    if (p.facadeGrid >= 0) glUniform4fv(p.facadeGrid, 5, glm::value_ptr(kGrid[0]));
    if (p.facadeGlass >= 0) glUniform4fv(p.facadeGlass, 5, glm::value_ptr(kGlass[0]));
    // The shadow map is read from texture unit 1, so that is where it has to be bound for drawing.
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
  }
  glUseProgram(0);
  return true;
}

// Compiles at most once. A failure is remembered too, so later calls return false at once, leaving
// error untouched, instead of compiling again; use() then stays with the programs without
// headlights.
bool SurfacePrograms::buildHeadlit(std::string& error) {
  if (headlitBuilt_ || headlitFailed_) return headlitBuilt_;
  // Headlights cost every pixel a little: only the frames that have them pay for them.
  const char* kinds[] = {"", "#define FACADE\n", "#define WATER\n"};
  for (int k = 0; k < static_cast<int>(InstanceKind::Count); ++k) {
    Program& p = headlit[static_cast<size_t>(k)];
    const std::string defines =
        std::string(kinds[k]) + (k == 2 ? "" : shadowDefines_) + "#define HEADLIGHTS\n";
    p.program = gl::Program::build(header_, defines, shaders::kCommon, shaders::kSceneVert,
                                   shaders::kSceneFrag, error);
    if (!p.program) {
      headlitFailed_ = true;
      return false;
    }
    lookUp(p);
    glUseProgram(p.program.get());
    if (p.facadeGrid >= 0) glUniform4fv(p.facadeGrid, 5, glm::value_ptr(kGrid[0]));
    if (p.facadeGlass >= 0) glUniform4fv(p.facadeGlass, 5, glm::value_ptr(kGlass[0]));
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
  }
  glUseProgram(0);
  headlitBuilt_ = true;
  return true;
}

// Leaves the program current and returns it, so that the caller can set further uniforms such as
// the opacity. GL ignores a location of -1, so values a variant lacks can be sent unchecked.
const SurfacePrograms::Program& SurfacePrograms::use(InstanceKind kind, const FrameUniforms& f) const {
  const Program& p = (f.headlights && headlitBuilt_ ? headlit : byKind)[static_cast<size_t>(kind)];
  glUseProgram(p.program.get());
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(f.view.viewProj));
  glUniform3fv(p.cameraPos, 1, glm::value_ptr(f.view.eye));
  glUniform2fv(p.fog, 1, glm::value_ptr(f.fog));
  glUniform1f(p.time, f.time);
  // Undoes whatever opacity the last bucket drawn with this program left behind.
  glUniform1f(p.opacity, 1.0f);
  glUniform3fv(p.sunDir, 1, glm::value_ptr(f.sunDir));
  glUniform3fv(p.sunColor, 1, glm::value_ptr(f.sunColor));
  glUniform3fv(p.zenith, 1, glm::value_ptr(f.zenith));
  glUniform3fv(p.horizon, 1, glm::value_ptr(f.horizon));
  glUniform3fv(p.ground, 1, glm::value_ptr(f.ground));
  glUniform3fv(p.skyAmbient, 1, glm::value_ptr(f.skyAmbient));
  glUniform3fv(p.groundAmbient, 1, glm::value_ptr(f.groundAmbient));
  glUniform1f(p.emissive, f.emissive);
  glUniform1f(p.windowsLit, f.windowsLit);
  glUniform1f(p.wet, f.wet);
  if (p.headlight >= 0) {
    glUniformMatrix4fv(p.headlight, 1, GL_FALSE, glm::value_ptr(f.headlight));
    glUniform3fv(p.headlightColor, 1, glm::value_ptr(f.headlightColor));
  }
  if (p.lightViewProj >= 0) {
    glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
    glUniform1f(p.shadowOffset, f.shadowOffset);
    glUniform3f(p.shadowParams, f.shadowTexel, f.shadowFadeStart, f.shadowFadeEnd);
  }
  return p;
}

// Draws either the solid or the see-through triangles of each bucket's part, so a part with both
// needs two calls. With depthOnly no program is chosen and no opacity set: the caller must have
// its own program in use. The last part's vertex array stays bound on return.
void drawBuckets(const PartLibrary& parts, gl::Handle instanceBuffer,
                 const std::vector<InstanceBucket>& buckets, bool blendedTriangles, bool depthOnly,
                 const SurfacePrograms& programs, const FrameUniforms& f) {
  // Matches no kind, so the first bucket drawn always selects a program. Buckets grouped by kind
  // keep the switches few.
  int current = -1;
  const SurfacePrograms::Program* program = nullptr;
  for (const InstanceBucket& b : buckets) {
    const PartLibrary::Part& p = parts.part(b.part);
    // A part's indices hold the solid triangles first: of 300 with solidIndexCount 240, the solid
    // call draws 240 from 0 and the blended one 60 from 240.
    const uint32_t first = blendedTriangles ? p.cpu.solidIndexCount : 0;
    const uint32_t count = blendedTriangles
                               ? static_cast<uint32_t>(p.cpu.indices.size()) - p.cpu.solidIndexCount
                               : p.cpu.solidIndexCount;
    if (count == 0) continue;
    if (!depthOnly && static_cast<int>(b.kind) != current) {
      program = &programs.use(b.kind, f);
      current = static_cast<int>(b.kind);
    }
    if (program) glUniform1f(program->opacity, b.opacity);
    glBindVertexArray(p.vao.get());
    // Has to precede the pointer calls, which record the buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // All buckets share one instance buffer. Shifting the pointers to the bucket's first instance
    // does the work of a base instance in the draw call.
    const size_t base = static_cast<size_t>(b.first) * sizeof(Instance);
    // A matrix attribute takes four slots, one per column: 4 to 7 here, 16 bytes apart. Only the
    // pointers change, so the part's vertex array must already have these slots enabled and
    // advancing per instance.
    for (GLuint i = 0; i < 4; ++i)
      glVertexAttribPointer(
          4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
          reinterpret_cast<void*>(base + offsetof(Instance, model) + i * 4 * sizeof(float)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, colorA)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, colorB)));
    // The offset is in bytes, not indices: a first index of 240 becomes 960.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(first) * sizeof(uint32_t)),
                            static_cast<GLsizei>(b.count));
  }
}

}  // namespace client
