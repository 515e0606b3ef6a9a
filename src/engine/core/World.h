#pragma once
// World: the running game. Owns the scene objects, the frame loop, routines and scheduled calls, time, and
// the engine services. One world exists at a time (World::current()).
//
// A frame, with dt = real frame time x time scale:
//   1. input is sampled; queued input actions (button clicks) run;
//   2. a scene load requested earlier completes;
//   3. start() of every enabled component of an active object that has not started;
//   4. physics: fixed steps of 1/60 s of scaled time while the accumulator allows, events after each step;
//   5. motion services advance (path movers, tweens, clip players, animators, navigation agents, wheels);
//   6. update() of every started, enabled component of an active object, in scene order;
//   7. timed routines whose wait has ended resume; then due scheduled calls run, earliest first;
//   8. objects and components destroyed during the frame are removed; the preference store is flushed;
//   9. the immediate-mode pass (onGui) and, in a window, drawing.
// Scene order is creation order, which for a loaded scene is depth-first file order.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace eng {

class Assets;
class SceneManager;
class PreferenceStore;
class Input;
class Application;
class Gui;

// An engine service that takes part in the frame loop (physics, motion, audio, UI ...).
class System {
 public:
  virtual ~System() = default;
  virtual void fixedStep(float /*dt*/) {}  // step 4, once per fixed step
  virtual void advance(float /*dt*/) {}    // step 5
  virtual void endOfFrame() {}             // after step 8
  virtual void immediatePass() {}          // step 9: the UI system runs the components' onGui
  virtual void sceneLoaded() {}            // after a scene went live (e.g. build the navigation mesh)
  virtual void beforeSceneUnload() {}
};

struct WorldConfig {
  std::filesystem::path contentDir;  // empty: the built-in content folder
  std::filesystem::path dataDir;     // empty: the platform default (see PreferenceStore)
  uint64_t seed = 1;
  bool editorMode = false;
  bool headless = true;  // nothing is drawn: purely visual motion (wheel rotators) is skipped
};

class World {
 public:
  static constexpr float kFixedStep = 1.0f / 60.0f;

  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& current();
  static World* currentOrNull();

  const WorldConfig& config() const { return config_; }

  // --- objects ---
  // Creates a live object (a root unless a parent is given). Its components wake when added.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // Instantiates the object template content/templates/NAME.json; its components wake at once.
  // Returns nullptr (with the problems logged) when the template is missing or broken.
  SceneObject* instantiate(std::string_view templateName);
  void destroy(SceneObject& object);
  void destroy(Component& component);

  // First object with this name in scene order (active ones unless includeInactive).
  SceneObject* find(std::string_view name, bool includeInactive = false) const;
  // "/Root/Child" from the roots (inactive objects included).
  SceneObject* findPath(std::string_view path) const;
  const std::vector<SceneObject*>& roots() const { return roots_; }
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) const;
  template <class T>
  T* findFirst(bool includeInactive = false) const;

  // --- messages: runs operation `op` on every component of `target` that has one; none is fine ---
  void sendMessage(SceneObject& target, std::string_view op, const Value& arg = {});

  // --- frame loop ---
  // Runs one frame of `realDt` seconds of real time (the headless runner passes 1/60).
  void step(double realDt);
  uint64_t frameCount() const { return frame_; }
  // Whether step() is running: what happens now is the game's doing, not input from outside.
  bool stepping() const { return stepping_; }
  // Work to do at step 1 of the next frame (button clicks from the pointer or a script).
  void post(std::function<void()> action);
  // Runs at step 9 of every frame (the window draws; the runner takes screenshots).
  void setFrameEndHook(std::function<void()> hook) { frameEndHook_ = std::move(hook); }

  // --- time ---
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

  // The frame counter and every clock, exactly: a replay restores the moment its run's level began, so
  // that waits and fixed steps fall on the same frames as they did.
  struct Clock {
    uint64_t frame = 0;
    double time = 0, unscaledTime = 0, physicsAccumulator = 0;
    float timeScale = 1;
  };
  Clock clock() const { return {frame_, time_, unscaledTime_, physicsAccumulator_, timeScale_}; }
  void setClock(const Clock& c);

  // --- services ---
  SceneManager& scenes() { return *scenes_; }
  Assets& assets() { return *assets_; }
  PreferenceStore& prefs() { return *prefs_; }
  Input& input() { return *input_; }
  Application& app() { return *app_; }
  template <class S>
  S& system();
  template <class S>
  S* findSystem();
  void addSystem(std::unique_ptr<System> system);

  const std::vector<Component*>& guiComponents() const { return guiList_; }

  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }

  // --- engine internals used by components, the scene loader and the scene manager ---
  EngineObject* resolve(Handle h) const;
  RoutineId startRoutine(Component& owner, Routine routine);
  void stopRoutine(RoutineId id);
  void stopRoutines(Component& owner);
  void schedule(Component& owner, std::string_view op, double delay, double period, bool repeating);
  void cancel(Component& owner, std::string_view op);
  void cancelAll(Component& owner);
  bool isScheduled(const Component& owner, std::string_view op) const;
  // Runs `f` inside the fault guard: an exception is logged with `who` and `what` and the frame goes on.
  template <class F>
  static bool guard(const Component* who, std::string_view what, F&& f) {
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      reportFault(who, what, e.what());
    } catch (...) {
      reportFault(who, what, "unknown failure");
    }
    return false;
  }
  static void reportFault(const Component* who, std::string_view what, std::string_view reason);

  // Staged objects belong to a scene being loaded: they are not part of the frame loop until golive().
  SceneObject& createStaged(std::string name, SceneObject* parent);
  Component& addComponentTo(SceneObject& object, const TypeInfo& type);
  // Makes staged objects live: registers them, computes activity, wakes and enables in scene order.
  void goLive(const std::vector<SceneObject*>& stagedRoots);
  // Deletes staged objects without running any hook (a load that failed validation).
  void discardStaged(const std::vector<SceneObject*>& stagedRoots);
  // Removes every root object not kept across loads, running their disable and destroy hooks now.
  void unloadScene();
  void notifySceneLoaded();

  // Objects whose transform has a watch index and may have moved (see Transform::watchIndex), each once
  // since the list was last taken; they may have been destroyed since. takeMoved swaps the list out.
  void noteMoved(SceneObject& o) { moved_.push_back(o.handle()); }
  void takeMoved(std::vector<Handle>& out) {
    out.clear();
    out.swap(moved_);
  }

  void setActive(SceneObject& o, bool active);
  void setEnabled(Component& c, bool on);
  void parentChanged(SceneObject& o, bool wasRoot);

 private:
  struct Slot {
    EngineObject* ptr = nullptr;
    std::unique_ptr<SceneObject> owned;
    uint32_t generation = 0;
  };
  struct RoutineEntry {
    RoutineId id;
    Component* owner;
    Routine::Handle handle;
    bool dead = false;
  };
  struct ScheduledCall {
    uint64_t id;
    Component* owner;
    const OpInfo* op;
    double due;
    double period;
    bool repeating;
    bool dead = false;
  };

  Handle allocate(EngineObject* o, std::unique_ptr<SceneObject> owned);
  void release(Handle h);
  void registerComponent(Component& c);
  void refreshActivity(SceneObject& root);
  void wakeAndEnable(SceneObject& o);
  void runStarts();
  void runUpdates();
  void runRoutines();
  void runScheduled();
  void removeDestroyed();
  void removeObjectTree(SceneObject& o);
  void removeComponent(Component& c, bool objectGoing);
  void purgeLists();
  bool resumeRoutine(RoutineEntry& e);

  WorldConfig config_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<SceneObject*> roots_;
  uint64_t nextSerial_ = 1;

  std::vector<Component*> startQueue_;
  bool startsPending_ = false;  // something may have become startable since the last pass
  std::vector<Component*> updateList_;
  std::vector<Component*> guiList_;
  std::vector<RoutineEntry> routines_;
  std::vector<ScheduledCall> scheduled_;
  RoutineId nextRoutineId_ = 1;
  uint64_t nextCallId_ = 1;
  std::vector<Handle> moved_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  bool listsDirty_ = false;
  std::vector<std::function<void()>> posted_;
  std::function<void()> frameEndHook_;

  uint64_t frame_ = 0;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  double physicsAccumulator_ = 0.0;
  bool quitRequested_ = false;
  bool stepping_ = false;

  std::unique_ptr<Assets> assets_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemIndex_;
};

// Adds the engine's own systems (physics, motion, audio, UI) to a new world.
void installEngineSystems(World& world);

template <class T>
std::vector<T*> World::findAll(bool includeInactive) const {
  std::vector<T*> out;
  for (SceneObject* r : roots_)
    for (T* t : r->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* World::findFirst(bool includeInactive) const {
  for (SceneObject* r : roots_)
    if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class S>
S* World::findSystem() {
  auto it = systemIndex_.find(typeid(S));
  return it == systemIndex_.end() ? nullptr : static_cast<S*>(it->second);
}

template <class S>
S& World::system() {
  S* s = findSystem<S>();
  if (!s) throw std::logic_error(std::string("engine system missing: ") + typeid(S).name());
  return *s;
}

}  // namespace eng
