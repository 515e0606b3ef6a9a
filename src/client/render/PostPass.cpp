/*
 * Gives the 3D picture its own framebuffer and then draws it onto the window as a textured
 * triangle. After init has fixed the sample count and built the program, a frame calls begin,
 * draws its scene, and calls finish. With multisampling the scene goes into renderbuffers that
 * finish resolves into color_; without it the scene is drawn straight into color_. Both paths
 * therefore end with the same texture being read.
 */
#include <epoxy/gl.h>

#include <algorithm>

#include "client/Shaders.h"
#include "client/render/Passes.h"

namespace client {

bool PostPass::init(const std::string& header, const Quality& quality, std::string& error) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // The driver's limit caps the request, and a single sample counts as no multisampling, so
  // samples_ is either 0 or at least 2.
  samples_ = std::min(quality.msaaSamples, static_cast<int>(most));
  if (samples_ < 2) samples_ = 0;
  // FXAA also stands in where multisampling was asked for but is not to be had: a request for 4
  // with a limit of 1 leaves samples_ at 0 and turns FXAA on.
  const bool fxaa = quality.fxaa || (quality.msaaSamples > 0 && samples_ == 0);
  program_ = gl::Program::build(header, fxaa ? "#define FXAA\n" : "", shaders::kCommon, shaders::kPostVert,
                                shaders::kPostFrag, error);
  if (!program_) return false;
  scene_ = program_.uniform("uScene");
  texel_ = program_.uniform("uTexel");
  empty_ = gl::makeVertexArray();
  return true;
}

void PostPass::begin(int width, int height, std::string& error) {
  // Exactly the picture's size, so that the pass onto the window reads the whole texture with
  // coordinates straight from the vertices: the plainest shader, which a software renderer runs fastest.
  // The size changes only in the resolution's steps, every few dozen frames at most.
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    color_ = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, color_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has one level, and GL's default minifying filter expects mipmaps; without this
    // setting it would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    resolved_ = gl::makeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, resolved_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.get(), 0);
    // Without multisampling the resolved framebuffer is the one drawn into and needs depth.
    // Otherwise it only receives colour, and depth belongs to the multisampled one, where both
    // attachments must have the same sample count.
    if (samples_ == 0) {
      depth_ = gl::makeRenderbuffer();
      glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.get());
    } else {
      multisampled_ = gl::makeFramebuffer();
      glBindFramebuffer(GL_FRAMEBUFFER, multisampled_.get());
      msColor_ = gl::makeRenderbuffer();
      glBindRenderbuffer(GL_RENDERBUFFER, msColor_.get());
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_.get());
      msDepth_ = gl::makeRenderbuffer();
      glBindRenderbuffer(GL_RENDERBUFFER, msDepth_.get());
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width_, height_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_.get());
    }
    // Tests the framebuffer bound last above, which is the one the scene is drawn into.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      error = "the off-screen picture's framebuffer is incomplete";
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, samples_ ? multisampled_.get() : resolved_.get());
  glViewport(0, 0, width, height);
}

void PostPass::finish(int x, int y, int width, int height) const {
  if (samples_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.get());
    // Resolving samples requires source and destination rectangles of equal size, so scaling to
    // the window is left to the draw below. Depth is not copied, as nothing here reads it
    // afterwards.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(x, y, width, height);
  gl::PipelineState state;
  state.depthTest = false;
  state.depthWrite = false;
  state.cull = false;
  state.apply();
  glUseProgram(program_.get());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_.get());
  glUniform1i(scene_, 0);
  // The location is -1 when the built shader has no such uniform. The step is one pixel of the
  // off-screen picture, not of the window: 1/1280 across for a width of 1280.
  if (texel_ >= 0) glUniform2f(texel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
  // The draw reads no vertex attributes, but a core profile still needs some vertex array bound.
  glBindVertexArray(empty_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace client
