#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "client/Shaders.h"
#include "client/render/PartLibrary.h"
#include "client/render/Passes.h"
#include "client/render/RenderScene.h"

namespace client {

bool TransparentPass::init(const std::string& header, std::string& error) {
  blob_ = gl::Program::build(header, "", shaders::kCommon, shaders::kBlobVert, shaders::kBlobFrag, error);
  if (!blob_) return false;
  viewProj_ = blob_.uniform("uViewProj");
  cameraPos_ = blob_.uniform("uCameraPos");
  fog_ = blob_.uniform("uFog");
  return true;
}

void TransparentPass::draw(const FrameUniforms& f, const DrawList& list, const RenderScene& scene,
                           const PartLibrary& parts, gl::Handle instanceBuffer,
                           const SurfacePrograms& programs, int blobPart) const {
  gl::PipelineState state;
  state.blend = true;
  state.depthWrite = false;
  // Blob shadows lie a few millimetres over the ground: pulled towards the camera so that they win.
  if (!list.blobs.empty() && blobPart >= 0) {
    gl::PipelineState blobs = state;
    blobs.cull = false;
    blobs.polygonOffset = true;
    blobs.offsetFactor = -2.0f;
    blobs.offsetUnits = -4.0f;
    blobs.apply();
    glUseProgram(blob_.get());
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(f.view.viewProj));
    glUniform3fv(cameraPos_, 1, glm::value_ptr(f.view.eye));
    glUniform2fv(fog_, 1, glm::value_ptr(f.fog));
    const PartLibrary::Part& p = parts.part(blobPart);
    glBindVertexArray(p.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // The blobs follow the frame's other instances in the buffer.
    const size_t base = list.instances.size() * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i)
      glVertexAttribPointer(
          4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
          reinterpret_cast<void*>(base + offsetof(Instance, model) + i * 4 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(p.cpu.solidIndexCount), GL_UNSIGNED_INT,
                            nullptr, static_cast<GLsizei>(list.blobs.size()));
  }
  // Glass: each face once, the far side of a car's glasshouse left out by culling.
  state.apply();
  if (f.shadows) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, f.shadowMap);
    glActiveTexture(GL_TEXTURE0);
  }
  drawBuckets(parts, instanceBuffer, list.view, true, false, programs, f);
  programs.use(InstanceKind::Lit, f);
  drawChunks(scene, list.chunks, SurfaceKind::Blended, false);
  // Ghosts last, over everything: their solid triangles see-through, then their glass.
  if (!list.ghosts.empty()) {
    drawBuckets(parts, instanceBuffer, list.ghosts, false, false, programs, f);
    drawBuckets(parts, instanceBuffer, list.ghosts, true, false, programs, f);
  }
  glBindVertexArray(0);
}

}  // namespace client
