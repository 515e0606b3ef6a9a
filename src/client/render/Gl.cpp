/*
 * Creates and deletes GL objects, builds shader programs and sets the pipeline state. The make
 * functions hand fresh names to owners that call the matching destroy function.
 * PipelineState::apply compares against one remembered state shared by the whole process, so GL
 * changes made elsewhere must be followed by invalidate() before the next apply.
 */
#include "client/render/Gl.h"

#include <epoxy/gl.h>

#include <optional>

#include "engine/core/Str.h"

namespace client::gl {

// The destroy functions are template arguments of Owned, which never passes them 0.
void destroyProgram(Handle h) {
  glDeleteProgram(h);
}
void destroyBuffer(Handle h) {
  glDeleteBuffers(1, &h);
}
void destroyVertexArray(Handle h) {
  glDeleteVertexArrays(1, &h);
}
void destroyTexture(Handle h) {
  glDeleteTextures(1, &h);
}
void destroyFramebuffer(Handle h) {
  glDeleteFramebuffers(1, &h);
}
void destroyRenderbuffer(Handle h) {
  glDeleteRenderbuffers(1, &h);
}

Buffer makeBuffer() {
  GLuint h = 0;
  glGenBuffers(1, &h);
  return Buffer(h);
}
VertexArray makeVertexArray() {
  GLuint h = 0;
  glGenVertexArrays(1, &h);
  return VertexArray(h);
}
Texture makeTexture() {
  GLuint h = 0;
  glGenTextures(1, &h);
  return Texture(h);
}
Framebuffer makeFramebuffer() {
  GLuint h = 0;
  glGenFramebuffers(1, &h);
  return Framebuffer(h);
}
Renderbuffer makeRenderbuffer() {
  GLuint h = 0;
  glGenRenderbuffers(1, &h);
  return Renderbuffer(h);
}

namespace {

// Returns 0 with the log in `error` on failure, having deleted the shader; on success the caller
// must delete it.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint good = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &good);
  if (!good) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = eng::str(kind == GL_VERTEX_SHADER ? "vertex" : "fragment", " shader: ", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

Program Program::build(const std::string& header, std::string_view defines, std::string_view common,
                       std::string_view vertex, std::string_view fragment, std::string& error) {
  // The header goes first because GLSL wants a #version directive ahead of other code. Line
  // numbers in compile logs count this prefix as well.
  const std::string prefix = header + std::string(defines) + std::string(common);
  GLuint vs = compile(GL_VERTEX_SHADER, prefix + std::string(vertex), error);
  if (!vs) return {};
  GLuint fs = compile(GL_FRAGMENT_SHADER, prefix + std::string(fragment), error);
  if (!fs) {
    // The vertex shader already exists here and has no owner object, so it must be deleted by
    // hand.
    glDeleteShader(vs);
    return {};
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion and goes when the program does. Doing this
  // before the link check covers both outcomes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint good = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &good);
  if (!good) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = eng::str("shader program: ", log);
    glDeleteProgram(p);
    return {};
  }
  Program out;
  out.id_ = Owned<destroyProgram>(p);
  return out;
}

// Gives -1 for a name the linked program does not use, which the glUniform calls silently ignore.
int Program::uniform(const char* name) const {
  return glGetUniformLocation(id_.get(), name);
}

namespace {
// Empty until the first apply() and after invalidate(), meaning that the real GL state is unknown.
std::optional<PipelineState>& current() {
  static std::optional<PipelineState> s;
  return s;
}
void toggle(GLenum cap, bool on) {
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
}
}  // namespace

void PipelineState::apply() const {
  auto& cur = current();
  const bool all = !cur.has_value();
  const PipelineState& c = all ? *this : *cur;
  if (all || c.depthTest != depthTest) toggle(GL_DEPTH_TEST, depthTest);
  // The mask also holds back glClear, so clearing depth needs a state with depthWrite on;
  // colorWrite does the same for colour.
  if (all || c.depthWrite != depthWrite) glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
  if (all || c.depthFunc != depthFunc) glDepthFunc(depthFunc);
  if (all || c.cull != cull) toggle(GL_CULL_FACE, cull);
  if (all || c.blend != blend) toggle(GL_BLEND, blend);
  // The blend function is set even while blending is off, so it is already right when a later
  // state only turns blending on.
  if (all || c.additive != additive) {
    if (additive)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  if (all || c.polygonOffset != polygonOffset) toggle(GL_POLYGON_OFFSET_FILL, polygonOffset);
  if (all || c.offsetFactor != offsetFactor || c.offsetUnits != offsetUnits)
    glPolygonOffset(offsetFactor, offsetUnits);
  if (all || c.colorWrite != colorWrite) {
    const GLboolean w = colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(w, w, w, w);
  }
  // These have no field in the state, so they are set only on a full apply. Code that changes them
  // must call invalidate() to get them back.
  if (all) {
    glCullFace(GL_BACK);
    // The mirror from our left-handed frame to GL's turns counter-clockwise faces clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_SCISSOR_TEST);
  }
  cur = *this;
}

void PipelineState::invalidate() {
  current().reset();
}

bool ok(const char* what, std::string& error) {
  // GL keeps an error until it is asked for, so this may report a call made well before `what`.
  // One call fetches one flag, and others may remain.
  const GLenum e = glGetError();
  if (e == GL_NO_ERROR) return true;
  error = eng::str(what, " failed (GL error ", e, ")");
  return false;
}

}  // namespace client::gl
