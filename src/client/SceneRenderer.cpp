/*
 * Draws the world's shapes, their ground shadows and a sky through OpenGL with instancing. init()
 * compiles the programs and uploads one mesh per shape and must succeed before draw(). draw()
 * rebuilds the flat lists of renderers, shadow casters and cameras when the scene changed, picks a
 * camera, and lets gather() sort the visible instances into batches by pass, surface kind and
 * shape. The batches are then drawn in a fixed order: opaque shapes, sky and sun, shadows,
 * transparent shapes. Each step relies on the depth and blend state left by the one before.
 */
#include "client/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "client/PrimitiveMesh.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/SceneMaterials.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/scene/SceneManager.h"

namespace client {

namespace {

// Must equal the number of MeshShape values: init() casts 0 to 5 to shapes, and the mesh arrays
// and batches are indexed by the shape's integer value.
constexpr int kShapeCount = 6;
// Indexes the programs, their uniforms, the batches and kModeDefines, so the defines below must
// keep this order.
enum Mode { kLit = 0, kUnlit = 1, kWater = 2, kShadow = 3, kModeCount = 4 };
constexpr const char* kModeDefines[kModeCount] = {"SURFACE_LIT", "SURFACE_UNLIT", "SURFACE_WATER",
                                                  "SURFACE_SHADOW"};
enum Pass { kOpaque = 0, kTransparent = 1, kShadows = 2, kPassCount = 3 };

// Uploaded byte for byte as 24 floats, 96 bytes per instance. drawShapes() describes the same
// layout to GL through offsetof, so a field added here needs an attribute there only if a shader
// reads it.
struct Instance {
  float model[16];
  float color[4];
  float params[4];  // x: mode
};

// Shared by the scene and the sky: the colours of the sky in a direction, with or without the sun disc.
const char* kSkyFunctions = R"(
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
// The sky's colour in direction d, without the sun's disc: a gradient from the horizon to the zenith,
// a haze below the horizon, brighter towards the sun. Only products and a square root: this runs for
// every fogged pixel on a software renderer.
vec3 skyColor(vec3 d) {
  float up = clamp(d.y, 0.0, 1.0);
  vec3 c = mix(uHorizon, uZenith, sqrt(up));
  c = mix(c, uGround, clamp(-d.y * 5.0, 0.0, 1.0));
  float s = max(dot(d, uSunDir), 0.0);
  float s2 = s * s;
  return c + uSunColor * (s2 * s2 * s2 * 0.22);
}
)";

// Locations 0 and 1 come from the shape's mesh, 2 to 7 from the instance buffer; the numbers must
// match those in init() and drawShapes(). iModel0 to iModel3 are the columns of the model matrix.
// vRel is relative to the camera, so its length is the fog distance, and vLocal gives the shadow
// shader its place within the unit plane.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec3 vRel;
flat out vec3 vNormal;  // one normal per face, normalised once here
flat out vec4 vColor;
out vec2 vLocal;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vRel = world.xyz - uCameraPos;
  vNormal = normalize(mat3(model) * aNormal);
  vColor = iColor;
  vLocal = aPosition.xz;
  gl_Position = uViewProj * world;
}
)";

// One program per kind of surface (SURFACE_LIT, SURFACE_UNLIT, SURFACE_WATER, SURFACE_SHADOW): a
// software renderer runs every branch of a shader for every pixel, so each kind pays only for its own.
const char* kSceneFragment = R"(
in vec3 vRel;
flat in vec3 vNormal;
flat in vec4 vColor;
in vec2 vLocal;
uniform vec3 uCameraPos;
uniform vec2 uFog;
uniform float uTime;
out vec4 outColor;
void main() {
  float dist = length(vRel);
  vec3 dir = vRel / max(dist, 1e-4);
  float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  f = f * f * (3.0 - 2.0 * f);
#if defined(SURFACE_SHADOW)
  // A rounded box rather than a disc, so that a car's shadow follows its sides.
  vec2 q = vLocal * vLocal;
  float r = sqrt(sqrt(q.x * q.x + q.y * q.y));
  float a = 0.5 * (1.0 - smoothstep(0.28, 0.5, r));
  outColor = vec4(0.0, 0.0, 0.0, a * (1.0 - f));
#else
  vec3 albedo = vColor.rgb;
#if defined(SURFACE_WATER)
  vec2 p = vRel.xz + uCameraPos.xz;
  float t = uTime;
  vec3 n = normalize(vec3(cos(p.x * 0.31 + t * 1.3) * 0.07 + cos((p.x + p.y) * 0.83 - t * 1.9) * 0.05,
                          1.0,
                          sin(p.y * 0.37 + t * 1.1) * 0.07 + sin((p.x - p.y) * 0.97 + t * 2.3) * 0.04));
  vec3 v = -dir;
  float g = 1.0 - max(dot(n, v), 0.0);
  float fres = 0.12 + 0.78 * g * g * g;
  vec3 base = albedo * (0.55 + 0.45 * max(dot(n, uSunDir), 0.0));
  vec3 c = mix(base, skyColor(reflect(dir, n)), fres);
  c += uSunColor * pow(max(dot(reflect(-uSunDir, n), v), 0.0), 80.0) * 0.9;
#elif defined(SURFACE_UNLIT)
  vec3 c = albedo;
#else
  vec3 n = vNormal;
  if (dot(n, dir) > 0.0) n = -n;  // a one-sided shape seen from behind
  float sun = max(dot(n, uSunDir), 0.0);
  vec3 ambient = mix(vec3(0.36, 0.35, 0.34), vec3(0.55, 0.59, 0.66), n.y * 0.5 + 0.5);
  // A little light from the sky opposite the sun, so that faces in shade keep their colour.
  float fill = max(dot(n, normalize(vec3(-uSunDir.x, 0.4, -uSunDir.z))), 0.0) * 0.16;
  vec3 c = albedo * (ambient + uSunColor * sun * 0.72 + fill);
#endif
  outColor = vec4(mix(c, skyColor(dir), f), vColor.a);
#endif
}
)";

// The sky: a grid over the screen on the far plane, drawn only where nothing else is. Its colour is
// worked out at the grid's corners and blended across each cell, which a smooth gradient allows and
// which spares a software renderer the sky's arithmetic at every pixel; the sun's disc is a quad of its
// own.
const char* kSkyVertex = R"(
const int kColumns = 24;
const int kRows = 16;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vColor;
void main() {
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID - cell * 6;
  int cy = cell / kColumns;
  int cx = cell - cy * kColumns;
  int ox = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int oy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = vec2(float(cx + ox) / float(kColumns), float(cy + oy) / float(kRows)) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
  vColor = skyColor(normalize(far.xyz / far.w - near.xyz / near.w));
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The corner colours are already worked out in the vertex shader, so this just writes the blended
// value.
const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 outColor;
void main() {
  outColor = vec4(vColor, 1.0);
}
)";

// Columns times rows times six corners, 2304 in all. Must change together with kColumns and kRows
// in kSkyVertex, which derives each corner from gl_VertexID.
constexpr int kSkyVertices = 24 * 16 * 6;

// The sun's disc: a square around the sun's place on the screen, added to the sky behind everything.
const char* kSunVertex = R"(
uniform vec2 uSunCentre;  // on the screen, -1..1
uniform vec2 uSunHalf;    // half the square's size on the screen
out vec2 vLocal;
void main() {
  int corner = gl_VertexID;
  vec2 c = vec2((corner == 1 || corner == 2 || corner == 4) ? 1.0 : -1.0,
                (corner == 2 || corner == 4 || corner == 5) ? 1.0 : -1.0);
  vLocal = c;
  gl_Position = vec4(uSunCentre + c * uSunHalf, 1.0, 1.0);
}
)";

// uSunColor is declared in kSkyFunctions, which link() puts ahead of this source. 0.1396 is 8
// degrees in radians. The high power makes the disc small: at 1 degree the factor is about 0.76,
// at 2 degrees 0.33, and at the square's edge practically 0, so the added square shows no border.
const char* kSunFragment = R"(
in vec2 vLocal;
out vec4 outColor;
void main() {
  // The square spans 8 degrees each way from the sun; the disc is where the angle is small.
  float s = cos(length(vLocal) * 0.1396);
  outColor = vec4(uSunColor * pow(max(s, 0.0), 1800.0) * 1.5, 1.0);
}
)";

// Returns 0 on failure, with the driver's log in `error` and the shader object already deleted, so
// the caller has nothing to free. A log longer than the buffer is cut off.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = eng::str(kind == GL_VERTEX_SHADER ? "vertex" : "fragment", " shader: ", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Joins the source pieces in a fixed order: the header comes first because GLSL wants #version
// before anything else, then the define, then the sky functions, then the shader's own text.
// Returns 0 and fills `error` if any stage fails, leaving no GL objects behind.
GLuint link(const std::string& header, const std::string& vertex, const std::string& fragment,
            std::string& error, const char* define = nullptr) {
  GLuint vs = compile(GL_VERTEX_SHADER, header + kSkyFunctions + vertex, error);
  if (!vs) return 0;
  // Only the fragment shader gets the define; the vertex shader is the same for every surface
  // kind.
  const std::string defines = define ? eng::str("#define ", define, "\n") : std::string();
  GLuint fs = compile(GL_FRAGMENT_SHADER, header + defines + kSkyFunctions + fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // While attached, a shader is merely marked for deletion and goes away with the program, so both
  // can be released here whether or not linking worked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = eng::str("shader program: ", log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

glm::vec3 rgb(const eng::Color& c) {
  return {c.r, c.g, c.b};
}

// Matches by tag first; a vehicle with some other tag still counts because of its controller.
// build() asks this for an object only when none of its ancestors already casts.
bool castsShadow(const eng::SceneObject& o) {
  static constexpr const char* kTags[] = {"Taxi", "car", "passenger", "Player", "Padetrain"};
  for (const char* t : kTags)
    if (o.compareTag(t)) return true;
  return o.getComponent<eng::VehicleController>() != nullptr;
}

}  // namespace

// Holds three kinds of state with different lifetimes: GL objects made once by init(), scene lists
// refilled by build(), and batches refilled by gather() for every drawn frame.
struct SceneRenderer::Impl {
  // Shape and material pointer are captured at build time, so a renderer given another mesh or
  // material shows it after the next build. Colours and the enabled state are read afresh each
  // frame. The reference may turn null when the renderer is destroyed, which gather() checks.
  struct Entry {
    eng::Ref<eng::MeshRenderer> renderer;
    eng::MeshShape shape;
    const eng::Material* material;  // the scene's copy; lives until the scene unloads
  };
  // The footprint is measured once in build() and kept in the object's own units; gather() applies
  // the current position, heading and scale.
  struct Caster {
    eng::Ref<eng::SceneObject> object;
    glm::vec2 centre;  // of the footprint, in the object's own x and z
    glm::vec2 size;    // full width (x) and length (z), in the object's units
    float bottom;      // local height of the ground under the object
  };

  std::array<GLuint, kModeCount> programs{};
  GLuint skyProgram = 0, sunProgram = 0;
  // -1 is GL's value for a uniform that does not exist; setting it is ignored.
  GLint sunCentre = -1, sunHalf = -1, sunColorAt = -1;
  // Sky and sun take their corners from gl_VertexID and need no vertex data, but a core profile
  // still refuses to draw without a vertex array bound.
  GLuint emptyVao = 0;
  std::array<GLuint, kShapeCount> vao{}, mesh{};
  std::array<GLsizei, kShapeCount> vertexCount{};
  GLuint instanceBuffer = 0;
  // In bytes, not instances.
  size_t instanceCapacity = 0;
  struct Uniforms {
    GLint viewProj, cameraPos, fog, time, sunDir, sunColor, zenith, horizon, ground, invViewProj;
  };
  std::array<Uniforms, kModeCount> scene{};
  Uniforms sky{};

  // Per scene.
  bool built = false;
  std::vector<Entry> entries;
  std::vector<Caster> casters;
  std::vector<eng::Ref<eng::Camera>> cameras;  // in scene order
  size_t rootCount = 0;
  // Kept for comparison and never dereferenced, so it may outlive the object it pointed to.
  const void* lastRoot = nullptr;

  // Per frame, reused.
  // By pass, surface kind and shape.
  std::array<std::array<std::array<std::vector<Instance>, kShapeCount>, kModeCount>, kPassCount> batches;

  // Asks for the full set of names whatever the program uses. Missing ones come back as -1, which
  // glUniform calls ignore, so the same setter code can serve lit, shadow and sky programs alike.
  void lookUp(GLuint program, Uniforms& u) {
    u.viewProj = glGetUniformLocation(program, "uViewProj");
    u.cameraPos = glGetUniformLocation(program, "uCameraPos");
    u.fog = glGetUniformLocation(program, "uFog");
    u.time = glGetUniformLocation(program, "uTime");
    u.sunDir = glGetUniformLocation(program, "uSunDir");
    u.sunColor = glGetUniformLocation(program, "uSunColor");
    u.zenith = glGetUniformLocation(program, "uZenith");
    u.horizon = glGetUniformLocation(program, "uHorizon");
    u.ground = glGetUniformLocation(program, "uGround");
    u.invViewProj = glGetUniformLocation(program, "uInvViewProj");
  }

  void build(eng::World& world);
  void collectCaster(eng::SceneObject& o);
  void gather(eng::World& world, const glm::mat4& viewProj, const glm::vec3& eye, float far, int& count);
  void drawBatches(Pass pass, const std::function<void(const Uniforms&)>& setUniforms);
  void drawShapes(const std::array<std::vector<Instance>, kShapeCount>& shapes);
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}

// Needs the GL context to be current still. The checks for zero let it clean up after an init()
// that stopped halfway.
SceneRenderer::~SceneRenderer() {
  Impl& m = *impl_;
  for (GLuint p : m.programs)
    if (p) glDeleteProgram(p);
  if (m.skyProgram) glDeleteProgram(m.skyProgram);
  if (m.sunProgram) glDeleteProgram(m.sunProgram);
  if (m.instanceBuffer) glDeleteBuffers(1, &m.instanceBuffer);
  for (GLuint b : m.mesh)
    if (b) glDeleteBuffers(1, &b);
  for (GLuint a : m.vao)
    if (a) glDeleteVertexArrays(1, &a);
  if (m.emptyVao) glDeleteVertexArrays(1, &m.emptyVao);
}

// Stops at the first failure with the reason in `error`; what was created up to then stays in Impl
// for the destructor.
bool SceneRenderer::init(bool glesShaders, std::string& error) {
  Impl& m = *impl_;
  const std::string header =
      glesShaders ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  // The same two sources are compiled once per surface kind, with a different define each time.
  for (int mode = 0; mode < kModeCount; ++mode) {
    m.programs[mode] = link(header, kSceneVertex, kSceneFragment, error, kModeDefines[mode]);
    if (!m.programs[mode]) return false;
    m.lookUp(m.programs[mode], m.scene[mode]);
  }
  m.skyProgram = link(header, kSkyVertex, kSkyFragment, error);
  if (!m.skyProgram) return false;
  m.lookUp(m.skyProgram, m.sky);
  m.sunProgram = link(header, kSunVertex, kSunFragment, error);
  if (!m.sunProgram) return false;
  m.sunCentre = glGetUniformLocation(m.sunProgram, "uSunCentre");
  m.sunHalf = glGetUniformLocation(m.sunProgram, "uSunHalf");
  m.sunColorAt = glGetUniformLocation(m.sunProgram, "uSunColor");

  glGenVertexArrays(1, &m.emptyVao);
  glGenBuffers(1, &m.instanceBuffer);
  glGenVertexArrays(kShapeCount, m.vao.data());
  glGenBuffers(kShapeCount, m.mesh.data());
  for (int s = 0; s < kShapeCount; ++s) {
    const auto vertices = PrimitiveMesh::build(static_cast<eng::MeshShape>(s));
    m.vertexCount[s] = static_cast<GLsizei>(vertices.size());
    // The vertex array remembers the attribute setup that follows, including which buffer was
    // bound when each pointer was set, so drawing a shape later needs just this one bind for its
    // mesh data.
    glBindVertexArray(m.vao[s]);
    glBindBuffer(GL_ARRAY_BUFFER, m.mesh[s]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PrimitiveVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PrimitiveVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PrimitiveVertex),
                          reinterpret_cast<void*>(offsetof(PrimitiveVertex, normal)));
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceBuffer);
    // A divisor of 1 advances these attributes once per instance instead of once per vertex. Their
    // pointers are set in drawShapes(), before each draw.
    for (GLuint a = 2; a <= 7; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  glBindVertexArray(0);
  // GL keeps an error until it is read, so one raised by earlier calls would be reported here as
  // well.
  GLenum e = glGetError();
  if (e != GL_NO_ERROR) {
    error = eng::str("setting up the scene buffers failed (GL error ", e, ")");
    return false;
  }
  return true;
}

// Just marks the lists as stale. draw() rebuilds them before gather() runs, so material pointers
// from the unloaded scene are not followed after this call.
void SceneRenderer::sceneChanged() {
  impl_->built = false;
}

void SceneRenderer::Impl::collectCaster(eng::SceneObject& o) {
  // The footprint: the renderers below the object, seen from above in the object's own frame.
  glm::vec2 lo(1e9f), hi(-1e9f);
  // Starts at 0, so the bottom is never above the object's own origin.
  float bottom = 0.0f;
  const glm::mat4 toLocal = o.transform().worldToLocal();
  for (eng::MeshRenderer* r : o.getComponentsInChildren<eng::MeshRenderer>(true)) {
    // Takes the renderer's unit shape into the caster's frame, where the box below stays aligned
    // with the object however it is turned in the world.
    const glm::mat4 m = toLocal * r->object().transform().localToWorld();
    const float e = 0.5f;
    // Cylinder and capsule are two units high, the other shapes at most one.
    const float ey =
        (r->mesh == eng::MeshShape::Cylinder || r->mesh == eng::MeshShape::Capsule) ? 1.0f : 0.5f;
    // The three bits of i choose the corner: i = 5 is binary 101 and gives +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
      glm::vec3 c((i & 1) ? e : -e, (i & 2) ? ey : -ey, (i & 4) ? e : -e);
      glm::vec3 p = glm::vec3(m * glm::vec4(c, 1.0f));
      lo = glm::min(lo, glm::vec2(p.x, p.z));
      hi = glm::max(hi, glm::vec2(p.x, p.z));
      bottom = std::min(bottom, p.y);
    }
  }
  if (lo.x > hi.x) return;  // nothing drawn, nothing to shade
  // Middle and full extent of the bounds: x from -1 to 1 and z from -1 to 3 give centre (0, 1) and
  // size (2, 4).
  casters.push_back({eng::Ref<eng::SceneObject>(o), (lo + hi) * 0.5f, (hi - lo), bottom});
}

// Walks the whole hierarchy depth first with its own stack and refills the three lists. They stay
// valid while objects are merely switched on or off, because gather() and draw() check that every
// frame.
void SceneRenderer::Impl::build(eng::World& world) {
  entries.clear();
  casters.clear();
  cameras.clear();
  // Inactive objects too: a renderer shown later is drawn from the frame it is shown.
  std::vector<std::pair<eng::SceneObject*, bool>> stack;
  // Pushed in reverse so that the stack hands them out in scene order. Camera order matters: among
  // equal depths draw() takes the later one.
  for (auto it = world.roots().rbegin(); it != world.roots().rend(); ++it) stack.push_back({*it, false});
  while (!stack.empty()) {
    // A copy, needed because pop_back() destroys the element. Changing insideCaster below
    // therefore affects just this object's children, not its siblings.
    auto [o, insideCaster] = stack.back();
    stack.pop_back();
    for (auto* r : o->getComponents<eng::MeshRenderer>())
      entries.push_back({eng::Ref<eng::MeshRenderer>(r), r->mesh, r->sharedMaterial()});
    for (auto* c : o->getComponents<eng::Camera>()) cameras.emplace_back(c);
    // The outermost object that is a car or a person casts the shadow; its collider children, tagged
    // like it, do not cast another.
    if (!insideCaster && castsShadow(*o)) {
      collectCaster(*o);
      insideCaster = true;
    }
    const auto& kids = o->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({&(*it)->object(), insideCaster});
  }
  // A cheap fingerprint of the scene, which draw() compares to notice added or removed roots
  // without walking the hierarchy.
  rootCount = world.roots().size();
  lastRoot = world.roots().empty() ? nullptr : world.roots().back();
  built = true;
}

// Fills the batches for one frame: first the renderers that are active and in view, then one flat
// shadow per active caster. `count` grows by one per renderer kept; shadows are not counted.
void SceneRenderer::Impl::gather(eng::World& world, const glm::mat4& viewProj, const glm::vec3& eye,
                                 float far, int& count) {
  // clear() keeps each vector's memory, so a steady scene soon stops allocating.
  for (auto& pass : batches)
    for (auto& mode : pass)
      for (auto& list : mode) list.clear();
  // View-frustum planes (Gribb and Hartmann), each as (normal, distance) with the inside positive.
  std::array<glm::vec4, 6> planes;
  // glm stores columns, so after the transpose t[i] is row i of the matrix. A point is inside the
  // left plane when x >= -w, which is (row 3 + row 0) · point >= 0; the other planes follow the
  // same pattern.
  const glm::mat4 t = glm::transpose(viewProj);
  planes[0] = t[3] + t[0];
  planes[1] = t[3] - t[0];
  planes[2] = t[3] + t[1];
  planes[3] = t[3] - t[1];
  planes[4] = t[3] + t[2];
  planes[5] = t[3] - t[2];
  // Dividing by the normal's length turns the plane equation into a distance in world units, which
  // visible() can compare with a radius.
  for (auto& p : planes) p /= glm::length(glm::vec3(p));
  // Rejects a sphere only when it lies wholly behind one plane. A sphere near a corner of the
  // frustum may pass although it is outside, which costs a draw but never hides anything.
  auto visible = [&](const glm::vec3& c, float radius) {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
    return true;
  };
  (void)eye;
  (void)far;

  for (const Entry& e : entries) {
    eng::MeshRenderer* r = e.renderer.get();
    if (!r || !r->enabled() || !r->object().activeInHierarchy()) continue;
    const glm::mat4& m = r->object().transform().localToWorld();
    // The columns' lengths are the scales along the three axes. The largest is used, so a scale of
    // (2, 1, 3) multiplies the bounding radius by 3.
    const float scale =
        std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    if (!visible(glm::vec3(m[3]), PrimitiveMesh::boundingRadius(e.shape) * scale)) continue;
    // The renderer's own colour is used when it overrides the material or has none. An override
    // also drops the water and unlit looks below, since the mode then stays lit.
    eng::Color c = r->overrideColor || !e.material ? r->color : e.material->color;
    Mode mode = kLit;
    if (e.material && !r->overrideColor) {
      if (e.material->water)
        mode = kWater;
      else if (e.material->emissive)
        mode = kUnlit;
    }
    Instance inst;
    // glm's column-major order is what the shader's iModel0 to iModel3 expect, so the 16 floats
    // are copied unchanged.
    std::copy(glm::value_ptr(m), glm::value_ptr(m) + 16, inst.model);
    inst.color[0] = c.r;
    inst.color[1] = c.g;
    inst.color[2] = c.b;
    inst.color[3] = c.a;
    inst.params[0] = static_cast<float>(mode);
    inst.params[1] = inst.params[2] = inst.params[3] = 0.0f;
    // Nearly full alpha counts as opaque, so rounding does not push a solid shape into the blended
    // pass. The pass is chosen apart from the mode, so water can land in either.
    batches[c.a < 0.999f ? kTransparent : kOpaque][mode][static_cast<int>(e.shape)].push_back(inst);
    ++count;
  }
  // Ground layers (grass, pavement, asphalt, road lines) lie on top of each other a few millimetres apart:
  // drawn top layer first, each pixel is shaded once and the layers below fail the depth test.
  for (auto& mode : batches[kOpaque]) {
    auto& planes = mode[static_cast<int>(eng::MeshShape::Plane)];
    // Element 13 of a column-major matrix is the y of its translation, so this puts the highest
    // plane first.
    std::sort(planes.begin(), planes.end(),
              [](const Instance& a, const Instance& b) { return a.model[13] > b.model[13]; });
  }
  auto* physics = world.findSystem<eng::PhysicsWorld>();
  for (const Caster& k : casters) {
    eng::SceneObject* o = k.object.get();
    if (!o || !o->activeInHierarchy()) continue;
    const eng::Transform& tr = o->transform();
    // Flat on the ground below the object, turned with its heading only.
    const glm::vec3 fwd = tr.forward();
    // A forward of +z gives 0 and one of +x gives 90 degrees, matching a rotation about y. Pitch
    // and roll drop out, so the shadow of a tilted car stays level.
    const float yaw = std::atan2(fwd.x, fwd.z);
    const glm::vec3 s = tr.lossyScale();
    // The starting guess from the drawn shapes; it stands if the ray below finds no ground.
    glm::vec3 ground = tr.transformPoint(glm::vec3(k.centre.x, k.bottom, k.centre.y));
    // On the ground the physics knows, when it knows it: a car on its springs sits lower or higher than
    // its drawn wheels suggest, and a person may stand on a kerb.
    if (physics) {
      eng::QueryFilter filter;
      // Keeps the ray from stopping at the caster's own body.
      filter.ignoreBody = o->getComponentInParent<eng::RigidBody>();
      eng::RaycastHit hit;
      // Starts one unit above the object's position, so with a length of 4 the ray reaches three
      // units below it.
      const glm::vec3 from = tr.position() + glm::vec3(0.0f, 1.0f, 0.0f);
      // Hits on the object itself or on one of its children are refused; otherwise a caster
      // without a rigid body could put the shadow on its own collider.
      if (physics->raycast(from, glm::vec3(0, -1, 0), 4.0f, hit, filter) && hit.collider &&
          &hit.collider->object() != o && !hit.collider->object().transform().isChildOf(tr))
        ground.y = hit.point.y;
    }
    // The small lift keeps the shadow above the ground surface it lies on. Each call multiplies on
    // the right, so a vertex is scaled first, then turned, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), ground + glm::vec3(0.0f, 0.03f, 0.0f));
    m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
    // The shadow is made larger than the footprint because the shader fades it out towards the
    // edge. A car 2 wide and 4 long at scale 1 gets 2 * 1.15 + 0.5 = 2.8 by 4 * 1.1 + 0.5 = 4.9.
    m = glm::scale(m, glm::vec3(k.size.x * s.x * 1.15f + 0.5f, 1.0f, k.size.y * s.z * 1.1f + 0.5f));
    if (!visible(glm::vec3(m[3]), std::max(k.size.x, k.size.y) * std::max(s.x, s.z))) continue;
    Instance inst;
    std::copy(glm::value_ptr(m), glm::value_ptr(m) + 16, inst.model);
    // The shadow shader ignores this colour and writes black with its own alpha.
    std::fill(inst.color, inst.color + 4, 0.0f);
    inst.params[0] = kShadow;
    inst.params[1] = inst.params[2] = inst.params[3] = 0.0f;
    batches[kShadows][kShadow][static_cast<int>(eng::MeshShape::Plane)].push_back(inst);
  }
}

// Draws one pass, switching programs once per surface kind in use and skipping the kinds that have
// no instances.
void SceneRenderer::Impl::drawBatches(Pass pass, const std::function<void(const Uniforms&)>& setUniforms) {
  for (int mode = 0; mode < kModeCount; ++mode) {
    bool used = false;
    for (const auto& list : batches[pass][mode]) used = used || !list.empty();
    if (!used) continue;
    glUseProgram(programs[mode]);
    // Must follow glUseProgram, because glUniform calls act on the program in use.
    setUniforms(scene[mode]);
    drawShapes(batches[pass][mode]);
  }
}

// One instanced draw per shape that has instances. The program and its uniforms must already be
// set; drawBatches() does that.
void SceneRenderer::Impl::drawShapes(const std::array<std::vector<Instance>, kShapeCount>& shapes) {
  // Ground planes cover most of a view and lie behind everything else: drawn last, the pixels hidden by
  // the shapes on them are never shaded.
  static constexpr eng::MeshShape kOrder[] = {eng::MeshShape::Box,    eng::MeshShape::Cylinder,
                                              eng::MeshShape::Sphere, eng::MeshShape::Capsule,
                                              eng::MeshShape::Quad,   eng::MeshShape::Plane};
  for (eng::MeshShape shape : kOrder) {
    const int s = static_cast<int>(shape);
    const auto& list = shapes[s];
    if (list.empty()) continue;
    // Bound before the pointers below are set, since they are stored in the bound vertex array.
    glBindVertexArray(vao[s]);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t bytes = list.size() * sizeof(Instance);
    if (bytes > instanceCapacity) {
      // At least doubling avoids a new size for every small increase: with 960 bytes available and
      // 1056 needed, the buffer grows to 1920.
      instanceCapacity = std::max(bytes, instanceCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
      // Orphan the old contents so the driver need not wait for the previous draw.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.data());
    // A mat4 attribute takes four locations of one vec4 each: columns at byte offsets 0, 16, 32
    // and 48, on locations 2 to 5. Colour follows at 64 and params at 80.
    for (GLuint i = 0; i < 4; ++i)
      glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(offsetof(Instance, model) + i * 4 * sizeof(float)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, params)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, vertexCount[s], static_cast<GLsizei>(list.size()));
  }
}

// Renders one frame into the rectangle at (dx, dy). The returned view carries the matrix used, the
// number of renderers drawn and whether a camera was found. The order of the passes matters, since
// sky and blended shapes test against the depth written by the opaque ones.
SceneRenderer::View SceneRenderer::draw(eng::World& world, int width, int height, float seconds, int dx,
                                        int dy) {
  Impl& m = *impl_;
  View view;
  glViewport(dx, dy, width, height);
  // glClear obeys the scissor box and the depth mask but not the viewport: a leftover scissor
  // would limit the clear, and a closed mask would keep the old depth values.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);

  if (!m.built || world.roots().size() != m.rootCount ||
      (world.roots().empty() ? nullptr : world.roots().back()) != m.lastRoot)
    m.build(world);

  // The camera on screen: the last drawn of the active ones.
  eng::Camera* cam = nullptr;
  eng::Camera* mainCamera = nullptr;  // as Camera::main() finds it, without walking the scene again
  for (const auto& ref : m.cameras) {
    eng::Camera* c = ref.get();
    if (!c || !c->enabled() || !c->object().activeInHierarchy() || c->object().destroyRequested()) continue;
    if (!mainCamera && c->object().name() == "Main Camera") mainCamera = c;
    // With >= the later of two equal cameras wins: depths 0, 1, 1 select the third.
    if (!cam || c->depth >= cam->depth) cam = c;
  }
  // Without a camera the screen is cleared to dark grey and the view goes back with `drawn` unset.
  if (!cam) {
    glClearColor(0.12f, 0.12f, 0.13f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return view;
  }
  view.drawn = true;
  view.mainCamera = cam == mainCamera;

  const eng::Transform& ct = cam->object().transform();
  const glm::vec3 eye = ct.position();
  // Built from position and rotation alone, so a scaled parent does not distort the picture.
  const glm::mat4 camWorld = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(ct.rotation());
  // Our frame looks along +z; GL's along -z.
  const glm::mat4 viewMatrix = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(camWorld);
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
  // A near plane of 0, or a far plane not beyond the near one, would make the projection unusable,
  // so both are forced apart.
  const float nearPlane = std::max(0.01f, cam->nearClipPlane);
  const float farPlane = std::max(nearPlane + 0.1f, cam->farClipPlane);
  glm::mat4 proj;
  if (cam->orthographic) {
    // Half the height of the visible area; the width follows from the aspect.
    const float h = cam->orthographicSize;
    proj = glm::ortho(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
  } else {
    // The angle is vertical and in degrees; 0 or 180 would break the tangent inside.
    proj = glm::perspective(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)), aspect, nearPlane,
                            farPlane);
  }
  view.viewProj = proj * viewMatrix;

  // The sky: the scene's sky material, or the camera's clear colour for a scene that names none.
  eng::Material& skyMat = world.system<eng::SceneMaterials>().sky();
  // Only the colour depends on this; the rotation below is read from the sky material in either
  // case.
  const bool namedSky = world.scenes().settings().contains("sky");
  const glm::vec3 base = namedSky ? rgb(skyMat.color) : rgb(cam->clearColor);
  const float rotation = glm::radians(skyMat.getFloat("_Rotation", 0.0f));
  // The sun stands at a fixed height and turns with the sky material. Azimuth 0 lies along +z and
  // 90 degrees along +x, so the vector below already has length 1.
  const float sunAzimuth = glm::radians(35.0f) + rotation, sunElevation = glm::radians(42.0f);
  const glm::vec3 sunDir(std::cos(sunElevation) * std::sin(sunAzimuth), std::sin(sunElevation),
                         std::cos(sunElevation) * std::cos(sunAzimuth));
  const glm::vec3 sunColor(1.0f, 0.94f, 0.82f);
  // All sky colours derive from the one base: a tinted version overhead, a paler one at the
  // horizon and a greyer one below it. Fog fades into the same colours through skyColor(), so
  // distant shapes melt into the sky behind them.
  const glm::vec3 zenith = base * glm::vec3(0.72f, 0.82f, 0.98f);
  const glm::vec3 horizon = glm::mix(base, glm::vec3(0.93f, 0.94f, 0.95f), 0.45f);
  const glm::vec3 groundHaze = glm::mix(horizon, glm::vec3(0.42f, 0.43f, 0.44f), 0.6f);

  // Works for the scene programs and the sky program, whichever is in use.
  auto setShared = [&](const Impl::Uniforms& u) {
    glUniform3fv(u.sunDir, 1, glm::value_ptr(sunDir));
    glUniform3fv(u.sunColor, 1, glm::value_ptr(sunColor));
    glUniform3fv(u.zenith, 1, glm::value_ptr(zenith));
    glUniform3fv(u.horizon, 1, glm::value_ptr(horizon));
    glUniform3fv(u.ground, 1, glm::value_ptr(groundHaze));
    glUniform3fv(u.cameraPos, 1, glm::value_ptr(eye));
  };

  // With a perspective camera the colour is not cleared, because the sky later covers every pixel
  // the shapes left. An orthographic view draws no sky and needs its clear colour.
  if (cam->orthographic) glClearColor(cam->clearColor.r, cam->clearColor.g, cam->clearColor.b, 1.0f);
  glClear((cam->orthographic ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);

  int count = 0;
  m.gather(world, view.viewProj, eye, farPlane, count);
  view.instances = count;

  // Perspective fog starts at 30 percent of the far distance and is complete at the far plane: 150
  // and 500 for a far plane of 500. The orthographic values lie so far out that fog never sets in.
  const glm::vec2 fog = cam->orthographic ? glm::vec2(1e9f, 2e9f) : glm::vec2(farPlane * 0.3f, farPlane);
  auto setScene = [&](const Impl::Uniforms& u) {
    setShared(u);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform1f(u.time, seconds);
    glUniform2f(u.fog, fog.x, fog.y);
  };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The mirror from our left-handed frame to GL's turns counter-clockwise faces clockwise on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  m.drawBatches(kOpaque, setScene);

  // The sky after the solid shapes, at the far plane, so that only the pixels they left are shaded.
  if (!cam->orthographic) {
    // The grid's triangles are not arranged to suit the winding set above, so culling is switched
    // off.
    glDisable(GL_CULL_FACE);
    // The sky has depth 1.0, the same as a cleared pixel, so GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(m.skyProgram);
    setShared(m.sky);
    // Lets the vertex shader take each screen corner back to the near and far planes to find its
    // viewing direction.
    const glm::mat4 inv = glm::inverse(view.viewProj);
    glUniformMatrix4fv(m.sky.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glBindVertexArray(m.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, kSkyVertices);
    // The sun, where it is in front of the camera.
    const glm::vec4 sunClip = view.viewProj * glm::vec4(sunDir, 0.0f);
    // The direction has w = 0 and so ignores the camera's position, as if the sun were infinitely
    // far away. A positive clip w means it is in front; otherwise the division below would mirror
    // it onto the screen.
    if (sunClip.w > 1e-4f) {
      const float tanHalf = std::tan(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)) * 0.5f);
      // Half the square's height as a share of half the screen. At 60 degrees of view it is 0.1405
      // / 0.5774, about 0.24.
      const float reach = std::tan(glm::radians(8.0f)) / tanHalf;
      glEnable(GL_BLEND);
      // Adds the disc's light to the sky already drawn; its black surroundings add nothing.
      glBlendFunc(GL_ONE, GL_ONE);
      glUseProgram(m.sunProgram);
      glUniform2f(m.sunCentre, sunClip.x / sunClip.w, sunClip.y / sunClip.w);
      // Dividing the width by the aspect keeps the disc round on a wide screen.
      glUniform2f(m.sunHalf, reach / aspect, reach);
      glUniform3fv(m.sunColorAt, 1, glm::value_ptr(sunColor));
      glDrawArrays(GL_TRIANGLES, 0, 6);
      glDisable(GL_BLEND);
    }
    glDepthFunc(GL_LESS);
  }

  // Blended shapes are drawn from both sides and test depth without writing it, so opaque shapes
  // hide them but they do not hide each other.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative values pull the shadows towards the viewer in depth, which, together with their small
  // lift, stops them flickering against the ground.
  glPolygonOffset(-2.0f, -4.0f);
  // Before the transparent shapes, so that glass or water blends over a shadow instead of being
  // darkened by it.
  m.drawBatches(kShadows, setScene);
  glDisable(GL_POLYGON_OFFSET_FILL);
  m.drawBatches(kTransparent, setScene);

  // Leaves depth writing on and blending, depth test and culling off for whatever is drawn next.
  // The front face stays at GL_CW, which matters to later code that turns culling on.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  return view;
}

}  // namespace client
