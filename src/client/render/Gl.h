#pragma once
// Gl: typed, move-only owners of OpenGL objects, the program builder, and the pipeline state that is
// set through one apply() which skips what is already in place. No other file enables or disables GL
// capabilities. Needs a current context for everything but default construction.
#include <string>
#include <string_view>
#include <utility>

namespace client::gl {

using Handle = unsigned int;  // GLuint
using Enum = unsigned int;    // GLenum

// Owns one GL name; `destroy` is called on it when the owner goes.
template <void (*Destroy)(Handle)>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle h) : h_(h) {}
  ~Owned() { reset(); }
  Owned(Owned&& o) noexcept : h_(std::exchange(o.h_, 0)) {}
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, 0);
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != 0; }
  void reset() {
    if (h_) Destroy(h_);
    h_ = 0;
  }

 private:
  Handle h_ = 0;
};

void destroyProgram(Handle);
void destroyBuffer(Handle);
void destroyVertexArray(Handle);
void destroyTexture(Handle);
void destroyFramebuffer(Handle);
void destroyRenderbuffer(Handle);

using Buffer = Owned<destroyBuffer>;
using VertexArray = Owned<destroyVertexArray>;
using Texture = Owned<destroyTexture>;
using Framebuffer = Owned<destroyFramebuffer>;
using Renderbuffer = Owned<destroyRenderbuffer>;

Buffer makeBuffer();
VertexArray makeVertexArray();
Texture makeTexture();
Framebuffer makeFramebuffer();
Renderbuffer makeRenderbuffer();

class Program {
 public:
  Program() = default;
  // Compiles and links `header` + defines + `common` + each stage; on failure returns an empty program
  // and says why in `error`.
  static Program build(const std::string& header, std::string_view defines, std::string_view common,
                       std::string_view vertex, std::string_view fragment, std::string& error);
  Handle get() const { return id_.get(); }
  explicit operator bool() const { return static_cast<bool>(id_); }
  int uniform(const char* name) const;

 private:
  Owned<destroyProgram> id_;
};

// What the fixed-function stages do for a draw.
struct PipelineState {
  bool depthTest = true;
  bool depthWrite = true;
  Enum depthFunc = 0x0201;  // GL_LESS
  bool cull = true;
  bool blend = false;
  bool additive = false;  // blend one + one instead of by alpha
  bool polygonOffset = false;
  float offsetFactor = 0.0f, offsetUnits = 0.0f;
  bool colorWrite = true;

  // Sets what differs from the state last applied.
  void apply() const;
  // Forget what was applied (someone else drew: the widget layer).
  static void invalidate();
};

// Whether the context has no error; otherwise says which in `error` with `what` in front.
bool ok(const char* what, std::string& error);

}  // namespace client::gl
