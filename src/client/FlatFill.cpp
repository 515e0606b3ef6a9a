/*
 * Fills large rectangles with a shader that skips ImGui's texture lookup. add brackets such a box
 * with two draw callbacks: useFlat switches programs when the list is rendered, and ImGui's reset
 * callback restores its own state afterwards. The flat program is built on first use and again if
 * ImGui's program changes; after a failed build boxes are drawn the ordinary way.
 */
#include "client/FlatFill.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <string>

#include "engine/platform/Log.h"

namespace client {

namespace {

// Below this many pixels the switch costs more than it saves.
constexpr float kSmallArea = 160.0f * 160.0f;

bool g_gles = false;
GLuint g_program = 0;
GLint g_projection = -1;
GLuint g_forProgram = 0;  // the ImGui program g_program was linked to match
bool g_failed = false;

// Returns 0 if compilation fails, with the shader object already deleted.
GLuint shader(GLenum kind, const std::string& text) {
  GLuint s = glCreateShader(kind);
  const char* src = text.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The flat program takes ImGui's vertices as they are: its attributes are bound to the locations of the
// ImGui program that is current when the first box is drawn.
bool build(GLuint imguiProgram) {
  const std::string header = g_gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
  GLuint vs = shader(GL_VERTEX_SHADER, header + R"(
uniform mat4 ProjMtx;
in vec2 Position;
in vec2 UV;
in vec4 Color;
out vec4 Frag_Color;
void main() {
  Frag_Color = Color;
  gl_Position = ProjMtx * vec4(Position.xy, 0.0, 1.0);
}
)");
  GLuint fs = shader(GL_FRAGMENT_SHADER, header + R"(
in vec4 Frag_Color;
out vec4 Out_Color;
void main() {
  Out_Color = Frag_Color;
}
)");
  if (!vs || !fs) return false;
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Attribute locations take effect at linking, so they are bound before glLinkProgram. Matching
  // ImGui's locations lets its vertex setup feed this program unchanged.
  for (const char* name : {"Position", "UV", "Color"}) {
    const GLint at = glGetAttribLocation(imguiProgram, name);
    if (at >= 0) glBindAttribLocation(p, static_cast<GLuint>(at), name);
  }
  glLinkProgram(p);
  // Still attached, the shaders live on until the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(p);
    return false;
  }
  if (g_program) glDeleteProgram(g_program);
  g_program = p;
  g_projection = glGetUniformLocation(p, "ProjMtx");
  g_forProgram = imguiProgram;
  return true;
}

void useFlat(const ImDrawList*, const ImDrawCmd*) {
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  const GLuint imgui = static_cast<GLuint>(current);
  // add checks g_failed too, but callbacks queued before the failure still arrive here.
  if (g_failed || imgui == 0) return;
  if (imgui != g_forProgram && !build(imgui)) {
    g_failed = true;
    eng::Log::warning("the window's flat fill shader did not build; boxes are drawn the ordinary way");
    return;
  }
  GLfloat projection[16];
  // Copied on each switch, as the projection may differ between draws.
  glGetUniformfv(imgui, glGetUniformLocation(imgui, "ProjMtx"), projection);
  glUseProgram(g_program);
  glUniformMatrix4fv(g_projection, 1, GL_FALSE, projection);
}

}  // namespace

// Call before the first large box is rendered; build reads the flag to choose the GLSL header.
void FlatFill::setGles(bool gles) {
  g_gles = gles;
}

void FlatFill::add(ImDrawList& list, const ImVec2& from, const ImVec2& to, unsigned int color, float rounding,
                   int flags) {
  // A 200 x 100 box covers 20000 pixels, below the limit of 25600, and takes the ordinary way.
  if ((to.x - from.x) * (to.y - from.y) < kSmallArea || g_failed || (color & IM_COL32_A_MASK) == 0) {
    list.AddRectFilled(from, to, color, rounding, flags);
    return;
  }
  list.AddCallback(&useFlat, nullptr);
  list.AddRectFilled(from, to, color, rounding, flags);
  list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

// Needs the GL context current. Clearing g_forProgram makes the next large box build the program
// again.
void FlatFill::release() {
  if (g_program) glDeleteProgram(g_program);
  g_program = 0;
  g_forProgram = 0;
}

}  // namespace client
