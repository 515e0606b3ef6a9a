/*
 * Opens an SDL window with an OpenGL context and plays a world in it until the player, the world,
 * a limit or the caller's hook ends the run. open() must have succeeded before run(), which builds
 * the renderer and the mixer and then loops: input, one world step, the 3D picture, the 2D layers
 * over it, and the swap. An event passes the settings screen first; presses then go to the ad
 * overlay before the widgets, and what remains goes to the controls. Impl owns the window, the
 * contexts and the subsystems, and takes them down in reverse order of need.
 */
#include "client/GameWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "client/AdOverlay.h"
#include "client/ControlBindings.h"
#include "client/FlatFill.h"
#include "client/FontSet.h"
#include "client/FrameStats.h"
#include "client/GuidanceArrow.h"
#include "client/Minimap.h"
#include "client/PlayerControls.h"
#include "client/PointerRouter.h"
#include "client/RoadAhead.h"
#include "client/SceneRenderer.h"
#include "client/Screenshot.h"
#include "client/SettingsScreen.h"
#include "client/SoundMixer.h"
#include "client/TextureCache.h"
#include "client/WidgetPainter.h"
#include "client/render/Quality.h"
#include "engine/core/Ref.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Assets.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "level/JobLine.h"
#include "state/Constants.h"

namespace client {

namespace {

using Clock = std::chrono::steady_clock;

// The longest frame the world is told about: a stall (a scene load, the window being dragged) must not
// turn into a burst of physics steps and a jump of the game.
constexpr double kMaxFrameSeconds = 0.1;
constexpr double kShakeSeconds = 0.3;

// Tells the window when a scene has gone live, so that what it keeps per scene is built again.
class SceneWatch : public eng::System {
 public:
  explicit SceneWatch(bool& changed) : changed_(changed) {}
  // Only raises the flag. run() does the rebuilding once world.step() has returned, where the
  // renderer and the references to scene objects are at hand.
  void sceneLoaded() override { changed_ = true; }

 private:
  bool& changed_;
};

// Seconds since this process started, from the kernel's record of its start (10 ms steps).
std::optional<double> processAge() {
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself contain spaces or a ")", so the fields
  // are counted from the last one.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  // Fields after the command name start at the state (field 3); the start time is field 22.
  for (int i = 3; i < 22 && rest >> field;) ++i;
  // The loop has read 19 fields, 3 to 21, so the next number is field 22.
  unsigned long long ticks = 0;
  if (!(rest >> ticks)) return std::nullopt;
  timespec now{};
  // The start time is counted from boot, including time spent suspended, so it has to be compared
  // with the boot-time clock and not with the monotonic one.
  clock_gettime(CLOCK_BOOTTIME, &now);
  // Ticks become seconds through the system's tick rate: 12345 ticks at 100 per second are 123.45
  // s after boot.
  const double started = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
}

}  // namespace

struct GameWindow::Impl {
  WindowSettings settings;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool gles = false;
  // This flag, the next two and the null pointers above record how far open() got, so that the
  // destructor undoes just the steps that succeeded.
  bool imgui = false;
  bool imguiGl = false;
  bool audioSubsystem = false;
  FontSet fonts;
  std::unique_ptr<SceneRenderer> renderer;
  std::unique_ptr<SoundMixer> mixer;

  // The order matters. The renderer and the flat-fill shader go while the GL context still exists,
  // ImGui's OpenGL back end before the ImGui context it belongs to, and the GL context before its
  // window. SDL itself comes last.
  ~Impl() {
    mixer.reset();
    renderer.reset();
    if (gl) FlatFill::release();
    if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
    if (imgui) ImGui::DestroyContext();
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (window || gl || audioSubsystem) SDL_Quit();
  }
};

// Nothing is opened yet; SDL is first touched in open(), where a failure can be returned as a
// message.
GameWindow::GameWindow(WindowSettings settings) : impl_(std::make_unique<Impl>()) {
  impl_->settings = std::move(settings);
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header does
// not have.
GameWindow::~GameWindow() = default;

// Looks at the environment and does not start SDL. A variable that is set but empty counts as not
// set.
bool GameWindow::available() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* value = std::getenv(v); value && *value) return true;
  return false;
}

namespace {

// Mesa's software renderer starts one thread per processor of the machine even when the process may
// run on fewer (taskset, a container's CPU set); the threads then fight over the few it has. Tell it how
// many it may use, unless someone already did.
void fitSoftwareRendererToCpus() {
  if (std::getenv("LP_NUM_THREADS")) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return;
  const int usable = CPU_COUNT(&set);
  // On a machine with 8 processors, a process held to 2 gets "2"; an unrestricted one is left
  // alone. Mesa reads the variable when its renderer starts, so this has to run before the GL
  // context is created.
  if (usable > 0 && usable < sysconf(_SC_NPROCESSORS_ONLN))
    setenv("LP_NUM_THREADS", std::to_string(usable).c_str(), 0);
}

}  // namespace

// On failure the steps already done stay recorded in Impl, and its destructor undoes them.
bool GameWindow::open(std::string& error) {
  Impl& m = *impl_;
  fitSoftwareRendererToCpus();
  // The game reads key state itself; SDL's own handling of these would get in the way.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Keeps SDL from asking an X11 compositor to step aside for this window. The hint is read when
  // the window is created, so it has to be set before that.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    error = eng::str("cannot open a window: ", SDL_GetError());
    return false;
  }
  // Started apart from the other subsystems, so that a machine without sound still gets its
  // window.
  m.audioSubsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!m.audioSubsystem)
    eng::Log::once(eng::LogLevel::Warning,
                   eng::str("no audio device (", SDL_GetError(), "): running silent"));

  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                       (m.settings.fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
  // The attributes are set before the window is created because the window's pixel format may
  // depend on them; a second try therefore needs a new window too. A failed try leaves no window
  // behind.
  auto attempt = [&](bool es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    m.window = SDL_CreateWindow("Curbside", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m.settings.width,
                                m.settings.height, flags);
    if (!m.window) return false;
    m.gl = SDL_GL_CreateContext(m.window);
    if (m.gl) return true;
    SDL_DestroyWindow(m.window);
    m.window = nullptr;
    return false;
  };
  // Desktop OpenGL 3.3 core first; OpenGL ES 3.0 (the phone's) where that is all there is, or when
  // CURBSIDE_OPENGL=es asks for it (to check on a desktop what a phone will run).
  const char* wanted = std::getenv("CURBSIDE_OPENGL");
  // When ES is asked for there is no fallback to desktop OpenGL, so a run meant to check ES cannot
  // quietly use something else.
  const bool esFirst = wanted && std::string(wanted) == "es";
  if (esFirst) {
    if (!attempt(true)) {
      error = eng::str("cannot open a window with OpenGL ES 3.0: ", SDL_GetError());
      return false;
    }
    m.gles = true;
  } else if (!attempt(false)) {
    // Copied before the second try, which would overwrite SDL's error text. If both fail, the
    // message gives the reason desktop OpenGL was refused.
    const std::string coreError = SDL_GetError();
    if (!attempt(true)) {
      error = eng::str("cannot open a window with OpenGL 3.3: ", coreError);
      return false;
    }
    m.gles = true;
  }
  SDL_GL_MakeCurrent(m.window, m.gl);
  eng::Log::info(eng::str("window: ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", ",
                          reinterpret_cast<const char*>(glGetString(GL_VERSION))));
  // A refusal is only logged; the run goes on without vsync.
  if (m.settings.vsync && SDL_GL_SetSwapInterval(1) != 0)
    eng::Log::info(eng::str("no vsync on this display: ", SDL_GetError()));

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  m.imgui = true;
  ImGuiIO& io = ImGui::GetIO();
  // Without file names ImGui leaves no settings or log files in the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  m.fonts.load();
  // The version line has to match the kind of context opened above, because the back end puts it
  // at the head of its shaders.
  if (!ImGui_ImplOpenGL3_Init(m.gles ? "#version 300 es" : "#version 330 core")) {
    error = "cannot set up the widget drawing (ImGui OpenGL back end)";
    return false;
  }
  m.imguiGl = true;

  FlatFill::setGles(m.gles);
  return true;
}

// Returns 0 after a normal run, 1 when the renderer cannot be set up or a wanted screenshot is not
// made, or the number the hook gave to end the run.
int GameWindow::run(eng::World& world, const FrameHook& beforeFrame) {
  Impl& m = *impl_;
  const WindowSettings& s = m.settings;
  // The graphics setting: this run's, else the player's, else medium.
  int level = 1;
  // The stored preference is clamped to the three levels because it may hold some other number;
  // the run's own setting is used as given.
  if (s.quality)
    level = *s.quality;
  else if (world.prefs().hasKey(game::PrefKeys::graphicsQuality))
    level = std::clamp(world.prefs().getInt(game::PrefKeys::graphicsQuality), 0, 2);
  m.renderer = std::make_unique<SceneRenderer>();
  {
    std::string error;
    if (!m.renderer->init(m.gles, Quality::of(level), error)) {
      eng::Log::error("cannot set up the 3D renderer: " + error);
      return 1;
    }
  }
  // CURBSIDE_PASS_TIMES=1 with --stats: where the frame goes, stage by stage (slows every frame).
  const char* passTimes = std::getenv("CURBSIDE_PASS_TIMES");
  const bool timePasses = s.stats && passTimes && std::string(passTimes) == "1";
  m.renderer->timePasses(timePasses);
  FrameStats widgetTimes, swapTimes;
  // Starts true so that the first turn builds the per-scene state even when the scene went live
  // before the watch was added.
  bool sceneChanged = true;
  world.addSystem(std::make_unique<SceneWatch>(sceneChanged));

  const std::filesystem::path contentDir = world.assets().contentDir();
  m.mixer = std::make_unique<SoundMixer>();
  // Without audio the mixer still exists but is not opened, so the calls in the loop need no check
  // of their own.
  if (m.audioSubsystem) m.mixer->open(contentDir);
  PlayerControls controls(ControlBindings::loadFrom(world.prefs().dir()));
  SettingsScreen settingsScreen(controls, world.prefs().dir());
  TextureCache textures(contentDir);
  WidgetPainter painter(m.fonts, textures);
  AdOverlay overlay(m.fonts);
  PointerRouter pointers;
  FrameStats stats;
  eng::UiSystem& ui = world.system<eng::UiSystem>();

  eng::Ref<eng::SceneObject> car;
  // The level HUD's slot for the arrow, so the arrow keeps clear of the widgets laid out around it.
  eng::Ref<eng::SceneObject> guidanceSlot;
  // The minimap's slot, and the job line whose route the minimap, the big map and the road ahead draw.
  eng::Ref<eng::SceneObject> minimapSlot;
  eng::Ref<game::JobLine> jobLine;
  Minimap minimap;
  eng::Ref<eng::UiButton> hovered;
  glm::vec2 mouse(-1.0f);
  bool mouseMoved = true, mouseInside = false;
  // Starts from the current count, so that vibrations from before the run do not shake the first
  // frames.
  int vibrations = world.app().vibrations();
  double shakeUntil = -1.0;
  double odometer = 0.0;
  glm::vec3 lastCarPos(0.0f);
  bool carSeen = false;
  std::optional<double> firstFrameAge;
  int status = 0;
  long long drawn = 0;
  bool screenshotDone = false;
  const Clock::time_point begin = Clock::now();
  Clock::time_point last = begin;

  // Mouse events come in window units, while everything is drawn and hit-tested in pixels. With a
  // window 1280 wide and a drawable 2560 wide, x = 100 becomes 200. The lower bound of 1 avoids a
  // division by zero.
  auto toPixels = [&](float x, float y) {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(m.window, &ww, &wh);
    SDL_GL_GetDrawableSize(m.window, &dw, &dh);
    return glm::vec2(x * static_cast<float>(dw) / static_cast<float>(std::max(1, ww)),
                     y * static_cast<float>(dh) / static_cast<float>(std::max(1, wh)));
  };

  auto eventPointer = [&](const SDL_Event& ev) {
    if (ev.type == SDL_MOUSEMOTION)
      return toPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
    if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP)
      return toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
    // Events without a mouse position get a point outside the screen.
    return glm::vec2(-1.0f);
  };

  bool running = true;
  while (running) {
    int width = 1, height = 1;
    SDL_GL_GetDrawableSize(m.window, &width, &height);
    width = std::max(1, width);
    height = std::max(1, height);
    // Set before the events are read, so that presses are tested against the layout for this
    // frame's size.
    ui.setScreenSize(width, height);
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // An event the settings screen takes goes no further, so a key pressed there does not also
      // drive the taxi.
      if (settingsScreen.handle(e, world, eventPointer(e))) continue;
      switch (e.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
          // Releases that happen while another window has the focus may not arrive here; without
          // this, a held key or press would stay held.
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            pointers.clear();
            controls.releaseAll(world);
          }
          // The highlight goes at the next hover test, within ten drawn frames.
          if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside = false;
          break;
        case SDL_MOUSEMOTION:
          // SDL also turns touches into mouse events. The finger cases below handle those, and
          // without this check one touch would count twice.
          if (e.motion.which == SDL_TOUCH_MOUSEID) break;
          mouse = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
          mouseMoved = mouseInside = true;
          pointers.move(ui, PointerRouter::kMouse, mouse);
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          mouse = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          // The overlay is asked first, and a press it takes does not reach the widgets behind it.
          if (!overlay.click(world, mouse, fw, fh)) pointers.down(ui, PointerRouter::kMouse, mouse);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          mouse = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          // Releases are not offered to the overlay: a press begun before an ad came up still has
          // to end.
          pointers.up(ui, PointerRouter::kMouse, mouse);
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          // Finger positions are fractions of the window: 0.5 across a 1280-pixel width is pixel
          // 640.
          const glm::vec2 p(e.tfinger.x * fw, e.tfinger.y * fh);
          // Clearing the top bit keeps the id from being negative, and a finger keeps the same id
          // from down through motion to up.
          const long long id = static_cast<long long>(e.tfinger.fingerId) & 0x7fffffffffffffffLL;
          if (e.type == SDL_FINGERDOWN) {
            if (!overlay.click(world, p, fw, fh)) pointers.down(ui, id, p);
          } else if (e.type == SDL_FINGERMOTION) {
            pointers.move(ui, id, p);
          } else {
            pointers.up(ui, id, p);
          }
          break;
        }
        default:
          controls.handle(e, world);
          break;
      }
    }
    if (controls.takeFullscreenToggle()) {
      // The desktop flag includes the plain fullscreen bit, so the test is true in either
      // fullscreen mode.
      const bool full = (SDL_GetWindowFlags(m.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      SDL_SetWindowFullscreen(m.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (!running || world.quitRequested()) break;
    // Counts drawn frames; turns of the loop that skip the drawing do not use up the limit.
    if (s.frames && drawn >= *s.frames) break;
    if (s.seconds && std::chrono::duration<double>(Clock::now() - begin).count() >= *s.seconds) break;

    const Clock::time_point now = Clock::now();
    // The first frame has no predecessor to measure from, so a sixtieth of a second is assumed.
    double realDt = drawn == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(now - last).count();
    // Recorded before the clamp below, so that a stall shows at its real length in the statistics
    // although the world is told at most 0.1 s.
    if (drawn > 0) stats.add(realDt);
    last = now;
    realDt = std::clamp(realDt, 0.0, kMaxFrameSeconds);
    // A steady run replaces the measured time, so the game advances by the same step however fast
    // the machine is.
    if (s.steady) realDt = 1.0 / 60.0;

    settingsScreen.apply(world);
    // Comes before the step, so that this turn's input acts in this turn's physics.
    controls.update(world, static_cast<float>(realDt), pointers.driving(ui));
    // A value from the hook ends the run with that exit status, before the world is stepped or
    // drawn again.
    if (beforeFrame)
      if (auto end = beforeFrame(world, realDt)) {
        status = *end;
        break;
      }
    world.step(realDt);
    // Checked after the step, since a scene may go live during it; what is found here belongs to
    // the new scene before anything is drawn from it.
    if (sceneChanged) {
      sceneChanged = false;
      m.renderer->sceneChanged();
      pointers.clear();
      car.reset();
      guidanceSlot = world.findPath(GuidanceArrow::kSlotPath);
      minimapSlot = world.findPath(Minimap::kSlotPath);
      minimap.sceneChanged();
      jobLine.reset();
      if (auto lines = world.findAll<game::JobLine>(); !lines.empty()) jobLine = lines.front();
      // The first position in the new scene then only sets the starting point, so the jump between
      // two scenes is not counted as distance driven.
      carSeen = false;
      mouseMoved = true;
    }
    // The taxi is looked for again while there is none (a level shows the chosen one at start).
    if ((!car || !car->activeInHierarchy()) && (world.frameCount() % 15 == 1 || sceneChanged))
      car = GuidanceArrow::playerCar(world);
    if (eng::SceneObject* c = car.get()) {
      const glm::vec3 p = c->transform().position();
      if (carSeen) odometer += glm::length(p - lastCarPos);
      lastCarPos = p;
      carSeen = true;
    }
    m.mixer->update(world, static_cast<float>(realDt), car.get());
    // takeHorn() stands first so that it is called each turn, with or without a taxi.
    if (controls.takeHorn() && car) m.mixer->horn();

    // Compares counts, so several vibrations within one step give a single shake, and a new one
    // during a shake restarts its 0.3 s.
    if (world.app().vibrations() != vibrations) {
      vibrations = world.app().vibrations();
      shakeUntil = world.unscaledTime() + kShakeSeconds;
    }

    // A steady run is played up to a second before its picture without drawing it: the last second
    // is drawn so that what settles over frames (levels of detail, resolution) is as in play.
    if (s.steady && s.screenshotAt && world.time() + 1.0 < *s.screenshotAt) continue;

    // --- drawing
    const float seconds = static_cast<float>(world.unscaledTime());
    // Whole pixels, at most 6 across and 4 down. The two rates differ, so the view does not swing
    // along one line.
    int dx = 0, dy = 0;
    if (world.unscaledTime() < shakeUntil) {
      // The phone's buzz, felt as a short shake of the view.
      dx = static_cast<int>(std::lround(std::sin(seconds * 90.0f) * 6.0f));
      dy = static_cast<int>(std::lround(std::cos(seconds * 70.0f) * 4.0f));
      // The whole window is cleared to black first, because a shifted picture may leave strips at
      // the edges uncovered.
      glViewport(0, 0, width, height);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // A screenshot shows the picture at full resolution, however long its frames take.
    const double steer = s.screenshot.empty() ? realDt : 0.0;
    const SceneRenderer::View view = m.renderer->draw(world, width, height, seconds, dx, dy, steer);

    ImGuiIO& io = ImGui::GetIO();
    // ImGui works directly in pixels at scale 1, the same units as toPixels() and the widget
    // layout.
    io.DisplaySize = ImVec2(fw, fh);
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui needs a time step above zero, while the clamped time can be exactly 0.
    io.DeltaTime = static_cast<float>(std::max(realDt, 1e-4));
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // This list lies beneath ImGui's windows, and later calls paint over earlier ones: route and
    // arrow, widgets, focus frame, labels, banners. The full-screen ad goes to the foreground
    // list, which lies above them all.
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    if (eng::SceneObject* c = car.get(); c && view.drawn) {
      const auto aim = GuidanceArrow::aim(world, *c);
      static const std::vector<glm::vec3> kNoRoute;
      const game::JobLine* line = jobLine.get();
      // Null without a job line or without a route on it; the drawing below takes that as "no
      // route".
      const auto* guide = line && line->route() ? &*line->route() : nullptr;
      // Both choices are existing vectors, so the reference binds without a copy. That is why the
      // empty one is a static.
      const std::vector<glm::vec3>& route = guide ? guide->points : kNoRoute;
      if (view.mainCamera && guide)
        if (const eng::Camera* cam = eng::Camera::main())
          RoadAhead::draw(list, world, view.viewProj, cam->object().transform().position(), *c, route, fw, fh,
                          seconds);
      if (const eng::SceneObject* slot = minimapSlot.get();
          view.mainCamera && slot && slot->activeInHierarchy()) {
        const eng::Transform& t = c->transform();
        minimap.draw(list, world, t.position(), t.forward(), route, guide ? &guide->stop : nullptr,
                     eng::UiRect::rectOf(*slot, fw, fh));
      }
      // A level without a slot for the arrow gets the default place instead.
      if (view.mainCamera && aim) {
        const eng::SceneObject* slot = guidanceSlot.get();
        const eng::ScreenRect at =
            slot ? eng::UiRect::rectOf(*slot, fw, fh) : GuidanceArrow::defaultSlot(fw, fh);
        // The text size follows the screen's height: 22 pixels at 720, 33 at 1080.
        GuidanceArrow::draw(list, m.fonts.pick(22.0f * fh / 720.0f), *aim, at);
      }
      if (!view.mainCamera) GuidanceArrow::drawOnMap(list, view.viewProj, *c, aim, route, fw, fh, seconds);
    }
    // The hit test runs after a mouse move, a scene change or every tenth drawn frame, not on each
    // one.
    if (mouseMoved) {
      hovered = mouseInside ? ui.hitTest(mouse) : nullptr;
      mouseMoved = false;
    }
    painter.draw(list, ui, hovered.get(), pointers);
    // The keys' focus, always drawn while a screen offers one.
    if (auto* focus = world.findSystem<eng::UiFocus>();
        focus && focus->focused() && !SettingsScreen::shown(world))
      for (const auto& item : ui.layout())
        if (item.button == focus->focused()) {
          // Distance, corner and line width grow with the widget: at scale 1.5 the frame lies 6
          // pixels outside the button and is 6 pixels thick.
          const float pad = 4.0f * item.scale;
          list.AddRect(ImVec2(item.rect.x - pad, item.rect.y - pad),
                       ImVec2(item.rect.x + item.rect.w + pad, item.rect.y + item.rect.h + pad),
                       IM_COL32(255, 204, 0, 255), 6.0f * item.scale, 0, 4.0f * item.scale);
          break;
        }
    painter.drawLabels(list, ui);
    overlay.drawBanners(list, world, fw, fh);
    settingsScreen.draw(world, m.fonts, fw, fh);
    overlay.drawCover(*ImGui::GetForegroundDrawList(), world, fw, fh, mouse);
    ImGui::Render();
    // Covers the whole window again, whatever viewport the 3D drawing left behind.
    glViewport(0, 0, width, height);
    Clock::time_point mark;
    if (timePasses) {
      // Waits for the GPU to finish the 3D work, which would otherwise be counted in the widgets'
      // time. The second wait makes the measurement cover the drawing itself and not just the
      // handing over of commands.
      glFinish();
      mark = Clock::now();
    }
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (timePasses) {
      glFinish();
      widgetTimes.add(std::chrono::duration<double>(Clock::now() - mark).count());
    }
    ++drawn;

    // Repeats the limits tested at the top of the loop. The count has already gone up, so with a
    // limit of 1 the first picture is also the last.
    const bool lastFrame =
        (s.frames && drawn >= *s.frames) ||
        (s.seconds && std::chrono::duration<double>(Clock::now() - begin).count() >= *s.seconds);
    // The small tolerance is for rounding: many added steps of 1/60 s can end a hair below the
    // time asked for, and the picture would come one frame late.
    const bool shootNow =
        !s.screenshot.empty() && (s.screenshotAt ? world.time() + 1e-9 >= *s.screenshotAt : lastFrame);
    // Taken before the swap, because the back buffer's contents are undefined after it.
    if (shootNow) {
      std::string error;
      if (!Screenshot::save(s.screenshot, width, height, error)) {
        eng::Log::error(error);
        status = 1;
      }
      // Set after a failed save as well, so that the error is not followed by a second message
      // after the loop.
      screenshotDone = true;
      if (s.screenshotAt) running = false;
    }
    if (timePasses) mark = Clock::now();
    SDL_GL_SwapWindow(m.window);
    if (timePasses) {
      glFinish();
      swapTimes.add(std::chrono::duration<double>(Clock::now() - mark).count());
    }
    if (!firstFrameAge) firstFrameAge = processAge();
    // The hover follows the widgets even when the mouse stands still (a dialog opening under it).
    if (drawn % 10 == 0) mouseMoved = true;
  }

  // Reached when the run ended too soon, for instance because the window was closed or the hook
  // stopped it. The failing status lets a script notice.
  if (!s.screenshot.empty() && !screenshotDone) {
    eng::Log::error(s.screenshotAt
                        ? eng::str("the run ended at ", eng::fixed(world.time(), 2),
                                   " s of game time, before --at ", *s.screenshotAt, ": no screenshot")
                        : std::string("the run ended before its last frame: no screenshot"));
    status = 1;
  }
  // Preferences are written out however the loop ended.
  world.prefs().flush();
  if (s.stats) {
    std::cout << "frame time: " << stats.summary() << "\n";
    if (timePasses)
      std::cout << "passes (median): " << m.renderer->passSummary() << ", widgets "
                << eng::fixed(widgetTimes.median() * 1000.0, 2) << " ms, swap "
                << eng::fixed(swapTimes.median() * 1000.0, 2) << " ms\n";
    if (firstFrameAge)
      std::cout << "first frame drawn " << eng::fixed(*firstFrameAge, 2) << " s after start\n";
    std::cout << "taxi driven: " << eng::fixed(odometer, 1) << " m\n";
    // The two times differ in a steady run, which uses a fixed step, and after stalls that were
    // clamped.
    std::cout << "frames covered " << eng::fixed(world.unscaledTime(), 2) << " s of "
              << eng::fixed(std::chrono::duration<double>(Clock::now() - begin).count(), 2)
              << " s of real time\n";
    std::cout.flush();
  }
  return status;
}

}  // namespace client
