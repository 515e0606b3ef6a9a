#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "client/render/PartLibrary.h"
#include "client/render/Passes.h"
#include "client/render/RenderScene.h"

namespace client {

bool ShadowPass::init(int size, std::string& error) {
  size_ = size;
  depth_ = gl::makeTexture();
  glBindTexture(GL_TEXTURE_2D, depth_.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  // Compared in the sampler, with the filter blending the four nearest results: soft edges for the
  // price of one look.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  target_ = gl::makeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, target_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.get(), 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    error = "the shadow map's framebuffer is incomplete";
    return false;
  }
  return gl::ok("setting up the shadow map", error);
}

void ShadowPass::draw(const FrameUniforms& f, const DrawList& list, const RenderScene& scene,
                      const PartLibrary& parts, gl::Handle instanceBuffer,
                      const SurfacePrograms& programs) const {
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, target_.get());
  glViewport(0, 0, size_, size_);
  gl::PipelineState state;
  state.colorWrite = false;
  // The sun's view is not mirrored as the camera's is, so culling as usual keeps the faces turned
  // away from the sun: their depth, behind the lit faces, is what the map stores, which spares the lit
  // faces most self-shadowing.
  state.polygonOffset = true;
  state.offsetFactor = 1.5f;
  state.offsetUnits = 2.0f;
  state.apply();
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(programs.depth.program.get());
  glUniformMatrix4fv(programs.depth.viewProj, 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
  drawBuckets(parts, instanceBuffer, list.shadow, false, true, programs, f);
  for (SurfaceKind k : {SurfaceKind::Lit, SurfaceKind::Facade}) drawChunks(scene, list.shadowChunks, k, true);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

}  // namespace client
