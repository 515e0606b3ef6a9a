#include "client/SceneRenderer.h"

#include <epoxy/gl.h>

#include <time.h>
#include <algorithm>

#include <chrono>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "client/FrameStats.h"
#include "client/render/AtmosphereLook.h"
#include "client/render/DrawList.h"
#include "client/render/DynamicResolution.h"
#include "client/render/FrameView.h"
#include "client/render/Gl.h"
#include "client/render/PartLibrary.h"
#include "client/render/Passes.h"
#include "client/render/Quality.h"
#include "client/render/RainPass.h"
#include "client/render/RenderScene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/SceneMaterials.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "level/LevelAtmosphere.h"

namespace client {

namespace {

// Where the taxi's lamps sit: the middle of its nose, at their height (the taxis' own origin is on
// the ground between the axles).
constexpr float kLampAhead = 2.0f, kLampHeight = 0.7f;

}  // namespace

struct SceneRenderer::Impl {
  Quality quality;
  std::string header;
  SurfacePrograms programs;
  ShadowPass shadow;
  OpaquePass opaque;
  SkyPass sky;
  TransparentPass transparent;
  PostPass post;
  RainPass rain;
  // Stands in for the shadow map when the weather casts no shadows: every look finds the sun.
  gl::Texture noShadow;
  // The car the player drives, for its headlights; looked for again when it goes.
  eng::Ref<eng::VehicleController> taxi;
  int taxiSearchIn = 0;  // frames until the next look for it
  DynamicResolution resolution;
  gl::Buffer instanceBuffer;
  size_t instanceCapacity = 0;
  std::unique_ptr<PartLibrary> parts;
  std::unique_ptr<RenderScene> scene;
  DrawList list;
  int blobPart = -1;
  // The shadow map is redrawn every `shadowEvery` frames; between, the frames read the last one
  // through the sun's view it was drawn with.
  long long framesDrawn = 0;
  glm::mat4 shadowViewProj{1.0f};
  bool shadowValid = false;

  // Stage timing (timePasses): each mark drains the pipeline and charges the time since the last mark
  // to the stage that just ended.
  enum Stage { Gather, Upload, Shadow, Opaque, Sky, Transparent, Post, StageCount };
  bool timing = false;
  std::chrono::steady_clock::time_point since;
  FrameStats stages[StageCount], stageCpu[StageCount];
  double cpuSince = 0.0;
  static double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  FrameStats instTriangles, viewTriangles, shadowTriangles, scales;
  double triangles(const std::vector<InstanceBucket>& buckets, const std::vector<ChunkDraw>& chunks,
                   bool casters) const {
    double n = 0;
    for (const InstanceBucket& b : buckets) n += double(parts->part(b.part).cpu.indices.size()) * b.count;
    for (const ChunkDraw& d : chunks)
      for (const StaticChunk::Range& r : scene->chunks()[static_cast<size_t>(d.chunk)].ranges)
        if (r.detail != (d.far ? Detail::Near : Detail::Far)) n += casters ? r.casters : r.count;
    return n / 3.0;
  }
  void startTiming() {
    if (!timing) return;
    glFinish();
    since = std::chrono::steady_clock::now();
    cpuSince = cpuNow();
  }
  // `counted` false drains the pipeline and moves on without a sample (a stage that did nothing this frame).
  void mark(Stage s, bool counted = true) {
    if (!timing) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    if (counted) stages[s].add(std::chrono::duration<double>(now - since).count());
    since = now;
    const double cpu = cpuNow();
    if (counted) stageCpu[s].add(cpu - cpuSince);
    cpuSince = cpu;
  }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::init(bool glesShaders, const Quality& quality, std::string& error) {
  Impl& m = *impl_;
  m.quality = quality;
  m.header = glesShaders ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
                           "sampler2DShadow;\n"
                         : "#version 330 core\n";
  if (!m.programs.build(m.header, quality, error)) return false;
  if (quality.shadowMapSize > 0 && !m.shadow.init(quality.shadowMapSize, error)) return false;
  if (!m.sky.init(m.header, quality.clouds, error)) return false;
  if (!m.transparent.init(m.header, error)) return false;
  if (!m.post.init(m.header, quality, error)) return false;
  if (!m.rain.init(m.header, error)) return false;
  if (quality.shadowMapSize > 0) {
    m.noShadow = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, m.noShadow.get());
    const GLuint far = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  m.instanceBuffer = gl::makeBuffer();
  return gl::ok("setting up the scene renderer", error);
}

void SceneRenderer::timePasses(bool on) {
  impl_->timing = on;
}

std::string SceneRenderer::passSummary() const {
  static const char* names[] = {"gather",      "upload", "shadow (when redrawn)", "opaque", "sky",
                                "see-through", "post"};
  std::string out;
  for (int i = 0; i < Impl::StageCount; ++i)
    out += eng::str(i ? ", " : "", names[i], " ", eng::fixed(impl_->stages[i].median() * 1000.0, 2), " (cpu ",
                    eng::fixed(impl_->stageCpu[i].median() * 1000.0, 2), ")");
  const Impl& m = *impl_;
  return out + eng::str(" ms; triangles ", eng::fixed(m.viewTriangles.median() / 1000.0, 0), "k in view (",
                        eng::fixed(m.instTriangles.median() / 1000.0, 0), "k of movers), ",
                        eng::fixed(m.shadowTriangles.median() / 1000.0, 0), "k in the shadow map; scale ",
                        eng::fixed(m.scales.median(), 2));
}

void SceneRenderer::sceneChanged() {
  if (impl_->scene) impl_->scene->forget();
  impl_->taxi.reset();
  impl_->taxiSearchIn = 0;
}

SceneRenderer::View SceneRenderer::draw(eng::World& world, int width, int height, float seconds, int dx,
                                        int dy, double frameSeconds) {
  Impl& m = *impl_;
  View out;
  gl::PipelineState::invalidate();
  if (!m.parts) {
    m.parts = std::make_unique<PartLibrary>(world.assets());
    m.scene = std::make_unique<RenderScene>(*m.parts);
    m.blobPart = m.parts->primitive(eng::MeshShape::Plane);
  }
  if (m.scene->stale(world)) m.scene->build(world);

  // The camera on screen: the last drawn of the active ones.
  eng::Camera* cam = nullptr;
  eng::Camera* mainCamera = nullptr;  // as Camera::main() finds it, without walking the scene again
  for (const auto& ref : m.scene->cameras()) {
    eng::Camera* c = ref.get();
    if (!c || !c->enabled() || !c->object().activeInHierarchy() || c->object().destroyRequested()) continue;
    if (!mainCamera && c->object().name() == "Main Camera") mainCamera = c;
    if (!cam || c->depth >= cam->depth) cam = c;
  }
  gl::PipelineState plain;
  if (!cam) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(dx, dy, width, height);
    plain.apply();
    glClearColor(0.12f, 0.12f, 0.13f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return out;
  }
  out.drawn = true;
  out.mainCamera = cam == mainCamera;
  m.startTiming();

  if (m.quality.dynamicResolution && frameSeconds > 0.0) m.resolution.frame(frameSeconds);
  const float scale = frameSeconds > 0.0 && m.quality.dynamicResolution ? m.resolution.scale() : 1.0f;
  out.resolution = scale;
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));

  FrameUniforms f;
  const eng::Transform& ct = cam->object().transform();
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
  const float nearPlane = std::max(0.01f, cam->nearClipPlane);
  // The sky, the light and the fog of the level's weather and hour.
  eng::Material& skyMat = world.system<eng::SceneMaterials>().sky();
  const bool namedSky = world.scenes().settings().contains("sky");
  const glm::vec3 base = namedSky ? glm::vec3(skyMat.color.r, skyMat.color.g, skyMat.color.b)
                                  : glm::vec3(cam->clearColor.r, cam->clearColor.g, cam->clearColor.b);
  const float turn = glm::radians(skyMat.getFloat("_Rotation", 0.0f));
  // The big map is read, not looked at: it is always drawn in the midday light.
  const AtmosphereLook look = AtmosphereLook::of(
      cam->orthographic ? game::Atmosphere{} : game::LevelAtmosphere::current(), base, turn);
  // Past the fog's end everything is the fog's colour: a shorter view draws the same picture.
  const float viewReach = cam->orthographic ? 1.0f : std::min(1.0f, look.fogEnd * 1.02f);
  const float farPlane = std::max(nearPlane + 0.1f, cam->farClipPlane * viewReach);
  const glm::mat4 rotation = glm::mat4_cast(ct.rotation());
  const float fov = glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f));
  f.view = cam->orthographic
               ? FrameView::ortho(ct.position(), rotation, cam->orthographicSize, aspect, nearPlane, farPlane)
               : FrameView::perspective(ct.position(), rotation, fov, aspect, nearPlane, farPlane);
  f.aspect = aspect;
  f.time = seconds;
  out.viewProj = f.view.viewProj;

  // The sky: the scene's sky material (or the camera's clear colour for a scene that names none) in
  // the level's weather and hour.
  f.sunDir = look.sunDir;
  f.sunColor = look.sunColor;
  f.zenith = look.zenith;
  f.horizon = look.horizon;
  f.ground = look.ground;
  f.skyAmbient = look.skyAmbient;
  f.groundAmbient = look.groundAmbient;
  const float fogFar = cam->farClipPlane * look.fogEnd;
  f.fog = cam->orthographic ? glm::vec2(1e9f, 2e9f)
                            : glm::vec2(cam->farClipPlane * look.fogStart, std::min(fogFar, farPlane));
  f.cloudCover = look.cloudCover;
  f.cloudShade = look.cloudShade;
  f.sunDisc = look.sunDisc;
  f.emissive = look.emissive;
  f.windowsLit = look.windowsLit;
  f.wet = cam->orthographic ? 0.0f : look.wet;
  if (look.headlights && !cam->orthographic) {
    auto driving = [](const eng::VehicleController* v) {
      return v && v->enabled() && v->object().activeInHierarchy();
    };
    // A walk over the scene: while no taxi drives (the objective dialog), only every half second.
    if (!driving(m.taxi.get()) && --m.taxiSearchIn <= 0) {
      m.taxi.reset();
      m.taxiSearchIn = 30;
      for (eng::VehicleController* v : world.findAll<eng::VehicleController>())
        if (v->enabled()) {
          m.taxi = v;
          break;
        }
    }
    std::string error;
    if (!m.programs.buildHeadlit(error)) {
      if (!error.empty()) eng::Log::error(eng::str("the taxi's headlights are off: ", error));
    } else if (eng::VehicleController* v = m.taxi.get(); driving(v)) {
      const eng::Transform& t = v->object().transform();
      const glm::mat4 nose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
                             glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, kLampHeight, kLampAhead));
      f.headlights = true;
      f.headlight = glm::inverse(nose);
      f.headlightColor = look.headlightColor;
    }
  }

  // Without the sun's sharp shadows the programs read a map that is lit everywhere, and the movers get
  // their soft round shadows instead.
  const bool sunShadows = look.shadowMap && !cam->orthographic;
  f.shadows = m.quality.shadowMapSize > 0 && !cam->orthographic;
  Frustum light;
  // Redrawing the map every frame is most of what shadows cost a software renderer; on frames
  // between, a car's shadow is one frame behind the car, the city's stay where they are.
  const bool redrawShadow =
      f.shadows && sunShadows && (!m.shadowValid || m.framesDrawn % std::max(1, m.quality.shadowEvery) == 0);
  ++m.framesDrawn;
  if (!f.shadows || !sunShadows) m.shadowValid = false;
  if (f.shadows && !sunShadows) {
    f.lightViewProj = glm::mat4(0.0f);  // every point at the map's middle, in front of its far depth
    f.shadowMap = m.noShadow.get();
    f.shadowFadeStart = 1e8f;
    f.shadowFadeEnd = 2e8f;
  } else if (f.shadows) {
    const float distance = std::min(m.quality.shadowDistance, farPlane);
    if (redrawShadow) {
      m.shadowViewProj = fitSunShadow(f.view, f.sunDir, distance, m.quality.shadowMapSize, 60.0f);
      m.shadowValid = true;
    }
    f.lightViewProj = m.shadowViewProj;
    light = Frustum::of(f.lightViewProj);
    f.shadowMap = m.shadow.texture();
    const float texelMetres =
        2.0f / std::max(1e-6f, glm::length(glm::vec3(f.lightViewProj[0][0], f.lightViewProj[1][0],
                                                     f.lightViewProj[2][0])));
    f.shadowTexel = 1.0f / static_cast<float>(m.quality.shadowMapSize);
    f.shadowOffset = texelMetres / static_cast<float>(m.quality.shadowMapSize) * 1.5f;
    f.shadowFadeStart = distance * 0.75f;
    f.shadowFadeEnd = distance * 0.95f;
  }

  RenderScene::Options gathering;
  gathering.light = redrawShadow ? &light : nullptr;
  gathering.blobs = (m.quality.shadowMapSize == 0 || !sunShadows) && !cam->orthographic;
  gathering.detailScale = m.quality.detailScale;
  gathering.shadowDetailDistance = m.quality.shadowDetailDistance;
  m.scene->gather(world, f.view, gathering, m.list);
  m.mark(Impl::Gather);
  if (m.timing) {
    m.viewTriangles.add(m.triangles(m.list.view, m.list.chunks, false));
    m.instTriangles.add(m.triangles(m.list.view, {}, false));
    if (redrawShadow) m.shadowTriangles.add(m.triangles(m.list.shadow, m.list.shadowChunks, true));
    m.scales.add(scale);
  }
  out.instances = m.list.drawn;
  out.chunks = static_cast<int>(m.list.chunks.size());

  // Parts first met this frame, then the frame's instances in one upload.
  m.parts->upload(m.instanceBuffer.get());
  glBindBuffer(GL_ARRAY_BUFFER, m.instanceBuffer.get());
  const size_t count = m.list.instances.size() + m.list.blobs.size();
  const size_t bytes = std::max<size_t>(count, 1) * sizeof(Instance);
  if (bytes > m.instanceCapacity) m.instanceCapacity = std::max(bytes, m.instanceCapacity * 2);
  // Orphan the old contents so the driver need not wait for the previous frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.instanceCapacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m.list.instances.size() * sizeof(Instance)),
                  m.list.instances.data());
  if (!m.list.blobs.empty())
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(m.list.instances.size() * sizeof(Instance)),
                    static_cast<GLsizeiptr>(m.list.blobs.size() * sizeof(Instance)), m.list.blobs.data());

  m.mark(Impl::Upload);
  if (redrawShadow) m.shadow.draw(f, m.list, *m.scene, *m.parts, m.instanceBuffer.get(), m.programs);
  m.mark(Impl::Shadow, redrawShadow);

  // Straight onto the window when nothing is done to the picture afterwards.
  const bool offscreen = m.quality.fxaa || m.quality.msaaSamples > 0 || w != width || h != height;
  if (offscreen) {
    std::string error;
    m.post.begin(w, h, error);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(dx, dy, width, height);
  }
  plain.apply();
  if (cam->orthographic) glClearColor(cam->clearColor.r, cam->clearColor.g, cam->clearColor.b, 1.0f);
  glClear((cam->orthographic ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);

  m.opaque.draw(f, m.list, *m.scene, *m.parts, m.instanceBuffer.get(), m.programs);
  m.mark(Impl::Opaque);
  if (!cam->orthographic) m.sky.draw(f, fov);
  m.mark(Impl::Sky);
  m.transparent.draw(f, m.list, *m.scene, *m.parts, m.instanceBuffer.get(), m.programs, m.blobPart);
  if (look.rain > 0.0f && !cam->orthographic) {
    // Lit by the sky's light, a little more where the lamps and headlights are on.
    const glm::vec3 lit =
        glm::sqrt(f.skyAmbient * 1.6f + f.horizon * 0.5f) + glm::vec3(f.headlights ? 0.08f : 0.0f);
    m.rain.drawStreaks(f, look.rain, glm::min(lit, glm::vec3(1.0f)));
  }
  m.mark(Impl::Transparent);
  if (offscreen) m.post.finish(dx, dy, width, height);
  if (look.rain > 0.0f && !cam->orthographic) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(dx, dy, width, height);
    const float brightness = std::clamp(std::sqrt(f.skyAmbient.y * 2.0f) + 0.15f, 0.25f, 1.0f);
    m.rain.drawDrops(seconds, aspect, look.rain, brightness);
  }
  m.mark(Impl::Post);

  // Leave the state as the widget layer expects to find it.
  gl::PipelineState done;
  done.depthTest = false;
  done.cull = false;
  done.apply();
  gl::PipelineState::invalidate();
  glBindVertexArray(0);
  glUseProgram(0);
  return out;
}

}  // namespace client
