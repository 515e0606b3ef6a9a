/*
 * Owns the objects, components, routines, scheduled calls and services of the one running world
 * and advances them frame by frame in step(). Objects are built staged; goLive() then wakes and
 * enables them, and start and update run from lists that step() walks. Destroy requests are queued
 * and carried out late in the frame. Those lists hold raw pointers, so a removal has to set
 * removed_, call purgeLists() and only then release the handles. Hooks may call back into the
 * world, which is why loops here work by index, on copies or with flags tested again.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Random.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"

namespace eng {
namespace {
World* g_current = nullptr;
// Kept outside the World, so numbering goes on from one world to the next and a handle left over
// from an earlier world doesn't match a new slot that has the same index.
uint32_t g_generation = 0;
// Waits end when this much less than the asked time has passed, so that sums of frame times that miss
// the exact value by rounding still end on the intended frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Without a running world every handle resolves to null.
EngineObject* resolveHandle(Handle h) {
  World* w = World::currentOrNull();
  return w ? w->resolve(h) : nullptr;
}

World::World(WorldConfig config) : config_(std::move(config)) {
  if (g_current) throw std::logic_error("only one world may exist at a time");
  // Set before the services are built, so code run by their constructors can already reach
  // World::current(). Services further down the list don't exist yet at that point.
  g_current = this;
  if (config_.contentDir.empty()) config_.contentDir = CURBSIDE_CONTENT_DIR;
  Random::seed(config_.seed);
  registerEngineTypes();
  assets_ = std::make_unique<Assets>(config_.contentDir);
  prefs_ = std::make_unique<PreferenceStore>(PreferenceStore::resolveDataDir(config_.dataDir));
  input_ = std::make_unique<Input>();
  app_ = std::make_unique<Application>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
  installEngineSystems(*this);
}

World::~World() {
  // Tear down as a scene unload would (hooks run), then everything that was kept.
  for (auto& s : systems_) s->beforeSceneUnload();
  // A copy, because removeObjectTree() erases each root from roots_.
  auto roots = roots_;
  for (SceneObject* r : roots) removeObjectTree(*r);
  purgeLists();
  // Coroutine handles don't own their frames, so any still suspended have to be destroyed by hand.
  for (auto& e : routines_)
    if (e.handle) e.handle.destroy();
  routines_.clear();
  if (prefs_) prefs_->flush();
  systems_.clear();
  systemIndex_.clear();
  slots_.clear();
  // Cleared last: hooks and destructors run above may still resolve handles through the current
  // world.
  g_current = nullptr;
}

World& World::current() {
  if (!g_current) throw std::logic_error("no world is running");
  return *g_current;
}
World* World::currentOrNull() {
  return g_current;
}

// Systems are called in the order they were added. The index uses the dynamic type, so a lookup
// needs the concrete class.
void World::addSystem(std::unique_ptr<System> system) {
  System* raw = system.get();
  systemIndex_[typeid(*raw)] = raw;
  systems_.push_back(std::move(system));
}

// --- handles
// --------------------------------------------------------------------------------------------------

Handle World::allocate(EngineObject* o, std::unique_ptr<SceneObject> owned) {
  // Freed slots are reused, last freed first. If slot 3 was used with generation 17 and is the
  // next one handed out, it gets a newer number such as 18, and old handles {3, 17} stop matching.
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.ptr = o;
  // Null for components: their SceneObject owns them, and the slot only points at them.
  s.owned = std::move(owned);
  s.generation = ++g_generation;
  if (g_generation == 0) s.generation = ++g_generation;  // 0 means empty
  o->handle_ = Handle{index, s.generation};
  return o->handle_;
}

// A stale handle is ignored, so releasing twice does nothing the second time. The slot is emptied
// before owned is reset, so the handle no longer resolves while the object's destructor runs.
void World::release(Handle h) {
  if (h.index >= slots_.size() || slots_[h.index].generation != h.generation) return;
  Slot& s = slots_[h.index];
  s.ptr = nullptr;
  s.generation = 0;
  freeSlots_.push_back(h.index);
  s.owned.reset();
}

EngineObject* World::resolve(Handle h) const {
  if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[h.index];
  return s.generation == h.generation ? s.ptr : nullptr;
}

// --- objects
// --------------------------------------------------------------------------------------------------

SceneObject& World::createStaged(std::string name, SceneObject* parent) {
  // Staged means allocated and linked but not live: the object is in no root list and no hook
  // runs. The parent link is written directly, which skips the activity and root bookkeeping that
  // parentChanged() does for live objects.
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* o = owned.get();
  allocate(o, std::move(owned));
  if (parent) {
    o->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&o->transform_);
  }
  return *o;
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  SceneObject& o = createStaged(std::move(name), parent);
  goLive({&o});
  return o;
}

// On a staged object the component is only stored, and goLive() wakes it later. On a live, active
// object wake and onEnable run before this returns, while start waits for a runStarts() pass.
Component& World::addComponentTo(SceneObject& object, const TypeInfo& type) {
  if (!type.create) throw std::logic_error(str("component type ", type.name, " cannot be created"));
  std::unique_ptr<Component> c = type.create();
  Component* raw = c.get();
  raw->object_ = &object;
  raw->type_ = &type;
  raw->typeIndex_ = type.index;
  raw->serial_ = nextSerial_++;
  allocate(raw, nullptr);
  object.components_.push_back(std::move(c));
  if (object.live_) {
    registerComponent(*raw);
    if (object.activeInHierarchy_) {
      // Each flag is set before its hook, so a nested activity change from inside the hook doesn't
      // run it a second time.
      raw->woken_ = true;
      guard(raw, "wake", [&] { raw->wake(); });
      // Tested again because wake() may have disabled the component or deactivated its object.
      if (raw->enabled_ && object.activeInHierarchy_ && !raw->removed_) {
        raw->enabledHooked_ = true;
        guard(raw, "onEnable", [&] { raw->onEnable(); });
      }
    }
  }
  return *raw;
}

// Each component is queued for start, but only types with hasUpdate or hasGui join the lists
// walked for those, so the others cost nothing per frame.
void World::registerComponent(Component& c) {
  c.live_ = true;
  startQueue_.push_back(&c);
  startsPending_ = true;
  if (c.type_->hasUpdate) updateList_.push_back(&c);
  if (c.type_->hasGui) guiList_.push_back(&c);
}

void World::goLive(const std::vector<SceneObject*>& stagedRoots) {
  // Pass 1: mark live, compute activity, register components (in creation order = scene order).
  std::vector<SceneObject*> order;
  for (SceneObject* root : stagedRoots) {
    if (!root->transform_.parent_) roots_.push_back(root);
    // Depth first with children pushed in reverse, so a parent comes before its children and
    // siblings keep their order. The activity test below needs this, as it reads the parent's
    // result.
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      o->live_ = true;
      SceneObject* p = o->parent();
      o->activeInHierarchy_ = o->activeSelf_ && (!p || p->activeInHierarchy_);
      order.push_back(o);
      auto& kids = o->transform_.children_;
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->object());
    }
  }
  std::vector<Component*> comps;
  for (SceneObject* o : order)
    for (auto& c : o->components_) comps.push_back(c.get());
  // Serial numbers follow creation, not the tree: a child's component with serial 4 is registered,
  // and so started and updated, before its parent's with serial 7.
  std::sort(comps.begin(), comps.end(), [](Component* a, Component* b) { return a->serial_ < b->serial_; });
  for (Component* c : comps) registerComponent(*c);
  // Pass 2: wake and enable, object by object in scene order.
  for (SceneObject* o : order)
    if (!o->removed_ && o->activeInHierarchy_) wakeAndEnable(*o);
}

// Safe to repeat for an object: woken_ limits wake to once in a component's life, and
// enabledHooked_ pairs each onEnable with one later onDisable.
void World::wakeAndEnable(SceneObject& o) {
  startsPending_ = true;
  // By index with the size read again each round, since a hook may add components and make the
  // vector reallocate.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->removed_ || !o.activeInHierarchy_) continue;
    if (!c->woken_) {
      c->woken_ = true;
      guard(c, "wake", [&] { c->wake(); });
    }
    if (c->enabled_ && !c->enabledHooked_ && o.activeInHierarchy_ && !c->removed_) {
      c->enabledHooked_ = true;
      guard(c, "onEnable", [&] { c->onEnable(); });
    }
  }
}

// Drops objects that never went live, so no hooks run and the root and update lists need no
// cleaning.
void World::discardStaged(const std::vector<SceneObject*>& stagedRoots) {
  for (SceneObject* root : stagedRoots) {
    std::vector<SceneObject*> all;
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      all.push_back(o);
      for (Transform* t : o->transform_.children_) stack.push_back(&t->object());
    }
    root->transform_.detachFromParent();
    // Component handles go first, while the objects that own the components still exist.
    for (SceneObject* o : all)
      for (auto& c : o->components_) release(c->handle());
    for (SceneObject* o : all) {
      o->transform_.children_.clear();
      o->transform_.parent_ = nullptr;
    }
    // Reverse of the visiting order, so children are freed before their parents.
    for (auto it = all.rbegin(); it != all.rend(); ++it) release((*it)->handle());
  }
}

SceneObject* World::instantiate(std::string_view templateName) {
  return scenes_->instantiate(templateName);
}

// For a staged object only the wish is stored; goLive() works out the activity from it. On a live
// object the hooks of the whole affected subtree run before this returns.
void World::setActive(SceneObject& o, bool active) {
  if (o.activeSelf_ == active) return;
  o.activeSelf_ = active;
  if (o.live_ && !o.removed_) refreshActivity(o);
}

void World::refreshActivity(SceneObject& root) {
  // Work out every object whose activity changes first, then run the hooks; a hook may change activity
  // again, so each hook re-checks the flag it depends on.
  std::vector<SceneObject*> changed;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    SceneObject* p = o->parent();
    bool now = o->activeSelf_ && (!p || p->activeInHierarchy_);
    if (now == o->activeInHierarchy_) continue;  // nothing below changes either
    o->activeInHierarchy_ = now;
    changed.push_back(o);
    auto& kids = o->transform_.children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->object());
  }
  for (SceneObject* o : changed) {
    if (o->removed_) continue;
    // The flag is read now rather than remembered from the first pass, as an earlier hook may have
    // flipped it back.
    if (o->activeInHierarchy_) {
      wakeAndEnable(*o);
    } else {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->enabledHooked_ && !c->removed_) {
          c->enabledHooked_ = false;
          guard(c, "onDisable", [&] { c->onDisable(); });
        }
      }
    }
  }
}

// The hook runs at once, but only on a live component that is already woken and whose object is
// active. Otherwise the flag is kept, and wakeAndEnable() acts on it when the object becomes
// active.
void World::setEnabled(Component& c, bool on) {
  if (c.enabled_ == on) return;
  c.enabled_ = on;
  // A component waiting in startQueue_ may be ready now, so runStarts() has to look at the queue
  // again.
  if (on) startsPending_ = true;
  if (!c.live_ || c.removed_) return;
  if (on && c.object_->activeInHierarchy_ && c.woken_ && !c.enabledHooked_) {
    c.enabledHooked_ = true;
    guard(&c, "onEnable", [&] { c.onEnable(); });
  } else if (!on && c.enabledHooked_) {
    c.enabledHooked_ = false;
    guard(&c, "onDisable", [&] { c.onDisable(); });
  }
}

// Moves the object into or out of roots_ and then recomputes its activity, since the new parent
// may be inactive. Only roots are asked for keepAcrossLoads_ on unload, so an object that gains a
// parent loses the mark and shares its root's fate.
void World::parentChanged(SceneObject& o, bool wasRoot) {
  if (!o.live_) return;
  bool isRoot = o.transform_.parent_ == nullptr;
  if (wasRoot && !isRoot) roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
  if (!wasRoot && isRoot) roots_.push_back(&o);
  if (!isRoot) o.keepAcrossLoads_ = false;
  refreshActivity(o);
}

// Only queues the request; the object stays alive and its hooks keep running until
// removeDestroyed(). The flag keeps a second call from queueing it twice.
void World::destroy(SceneObject& object) {
  if (object.removed_ || object.destroyRequested_) return;
  object.destroyRequested_ = true;
  destroyQueue_.push_back(&object);
}

void World::destroy(Component& component) {
  if (component.removed_ || component.destroyRequested_) return;
  component.destroyRequested_ = true;
  componentDestroyQueue_.push_back(&component);
}

// Searches root by root in list order and returns the first match. An object with its own destroy
// request pending is passed over, although it still exists.
SceneObject* World::find(std::string_view name, bool includeInactive) const {
  SceneObject* found = nullptr;
  for (SceneObject* r : roots_) {
    r->forEachInTree(includeInactive, [&](const SceneObject& o) {
      if (o.name() == name && !o.destroyRequested_) found = const_cast<SceneObject*>(&o);
      // Returning false ends the walk at the first hit.
      return found == nullptr;
    });
    if (found) break;
  }
  return found;
}

// Takes absolute paths only. For "/Car/Door" the first segment is matched against the roots and
// the next among the direct children of that root. A trailing slash is ignored, "/" alone gives
// null, and inactive objects are found as well.
SceneObject* World::findPath(std::string_view path) const {
  if (path.empty() || path[0] != '/') return nullptr;
  path.remove_prefix(1);
  SceneObject* cur = nullptr;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    SceneObject* next = nullptr;
    if (!cur) {
      for (SceneObject* r : roots_)
        if (r->name() == seg) {
          next = r;
          break;
        }
    } else if (Transform* t = cur->transform().find(seg)) {
      next = &t->object();
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur;
}

void World::sendMessage(SceneObject& target, std::string_view op, const Value& arg) {
  // Receivers are gathered first and held as references: an operation may add or remove
  // components, and one that is gone by its turn is skipped.
  std::vector<Ref<Component>> receivers;
  for (auto& c : target.components_)
    if (!c->removed_ && c->type_->op(op)) receivers.emplace_back(c.get());
  for (auto& r : receivers) {
    Component* c = r.get();
    if (!c) continue;
    const OpInfo* info = c->type_->op(op);
    if (!argAccepts(info->arg, arg)) {
      Log::error(str(c->typeName(), ".", op, ": message argument ", arg.describe(), " does not fit (expects ",
                     argKindName(info->arg), ")"));
      continue;
    }
    guard(c, op, [&] { info->invoke(*c, arg); });
  }
}

// --- routines and scheduled calls
// -----------------------------------------------------------------------------

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  World& w = World::current();
  auto& p = h.promise();
  p.waitKind = Routine::WaitKind::Seconds;
  p.waitSeconds = seconds;
  // The start time is stored instead of an end time, and the frame is kept too, so that even a
  // wait of zero seconds resumes no earlier than the next frame.
  p.waitSince = w.time();
  p.waitFrame = w.frameCount();
}

void WaitNextFrame::await_suspend(Routine::Handle h) const noexcept {
  World& w = World::current();
  auto& p = h.promise();
  p.waitKind = Routine::WaitKind::NextFrame;
  p.waitFrame = w.frameCount();
}

// The body runs at once up to its first wait. An id is returned even if it has already finished by
// then; 0 means there was no routine to run or the owner was already removed.
RoutineId World::startRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return 0;
  if (owner.removed_) {
    h.destroy();
    return 0;
  }
  RoutineId id = nextRoutineId_++;
  routines_.push_back(RoutineEntry{id, &owner, h});
  if (!resumeRoutine(routines_.back())) {
    // Ended (or failed) before its first wait. The entry may have moved if the body started routines.
    for (auto& e : routines_)
      if (e.id == id) e.dead = true;
    listsDirty_ = true;
  }
  return id;
}

// Resumes a routine; returns false when it has ended. `e` may dangle after the call if the routine started
// other routines, so only its copy of the handle is used.
bool World::resumeRoutine(RoutineEntry& e) {
  Routine::Handle h = e.handle;
  const Component* owner = e.owner;
  h.resume();
  if (!h.done()) return true;
  if (h.promise().error) {
    // The exception is thrown again inside guard(), so a failing routine is handled like a failing
    // hook and doesn't break the frame.
    std::exception_ptr err = h.promise().error;
    guard(owner, "routine", [&] { std::rethrow_exception(err); });
  }
  h.destroy();
  // The entry is found by handle because the vector may have moved. Clearing it keeps purgeLists()
  // from destroying the same frame twice.
  for (auto& r : routines_)
    if (r.handle == h) r.handle = {};
  return false;
}

// Only marks the entry. A routine may stop itself, and its frame must not be destroyed while it is
// running; purgeLists() does that later.
void World::stopRoutine(RoutineId id) {
  for (auto& e : routines_)
    if (e.id == id && !e.dead) {
      e.dead = true;
      listsDirty_ = true;
    }
}

void World::stopRoutines(Component& owner) {
  for (auto& e : routines_)
    if (e.owner == &owner) {
      e.dead = true;
      listsDirty_ = true;
    }
}

void World::runRoutines() {
  // Routines started during the pass land behind n. They have already run to their first wait and
  // are looked at again next frame.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].dead || !routines_[i].handle) continue;
    if (routines_[i].owner->removed_) continue;
    auto& p = routines_[i].handle.promise();
    bool ready = false;
    // A wait begun in frame 10 can end in frame 11 at the earliest. For seconds, with a start at
    // 2.0 and a wait of 0.5, a time of 2.4999995 is enough, as the tolerance covers the missing
    // 0.0000005.
    if (frame_ > p.waitFrame) {
      if (p.waitKind == Routine::WaitKind::NextFrame) ready = true;
      if (p.waitKind == Routine::WaitKind::Seconds)
        ready = time_ - p.waitSince + kTimeEpsilon >= p.waitSeconds;
    }
    if (!ready) continue;
    if (!resumeRoutine(routines_[i])) {
      routines_[i].dead = true;
      listsDirty_ = true;
    }
  }
}

// The name is resolved to an operation here, so a wrong name or one that needs an argument is
// logged now rather than when the call falls due.
void World::schedule(Component& owner, std::string_view opName, double delay, double period, bool repeating) {
  const OpInfo* op = owner.type_->op(opName);
  if (!op) {
    Log::error(str(owner.typeName(), ": cannot schedule '", opName, "': no such operation"));
    return;
  }
  if (op->arg != ArgKind::None) {
    Log::error(str(owner.typeName(), ": cannot schedule '", opName, "': it takes an argument"));
    return;
  }
  // A negative delay counts as zero, and a call with no delay made from an update still runs this
  // frame, since runScheduled() comes later. The period has a floor of 0.0001 s, so a repeating
  // call always moves forward.
  scheduled_.push_back(ScheduledCall{nextCallId_++, &owner, op, time_ + std::max(0.0, delay),
                                     std::max(period, 1e-4), repeating});
}

// Only marks matching calls dead, so a running call can cancel itself or others while
// runScheduled() is holding indices.
void World::cancel(Component& owner, std::string_view op) {
  for (auto& s : scheduled_)
    if (s.owner == &owner && s.op->name == op) s.dead = true;
  listsDirty_ = true;
}

void World::cancelAll(Component& owner) {
  for (auto& s : scheduled_)
    if (s.owner == &owner) s.dead = true;
  listsDirty_ = true;
}

bool World::isScheduled(const Component& owner, std::string_view op) const {
  for (auto& s : scheduled_)
    if (!s.dead && s.owner == &owner && s.op->name == op) return true;
  return false;
}

void World::runScheduled() {
  // Only calls that exist when the pass begins; entries are never erased during the pass, so indices hold.
  size_t n = scheduled_.size();
  std::vector<size_t> due;
  for (size_t i = 0; i < n; ++i)
    if (!scheduled_[i].dead && scheduled_[i].due <= time_ + kTimeEpsilon) due.push_back(i);
  // Earliest due time first, and for equal times the order of scheduling, so the result doesn't
  // depend on positions in the vector.
  std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
    if (scheduled_[a].due != scheduled_[b].due) return scheduled_[a].due < scheduled_[b].due;
    return scheduled_[a].id < scheduled_[b].id;
  });
  for (size_t i : due) {
    // Checked again because a call made earlier in this pass may have cancelled this one.
    if (scheduled_[i].dead || scheduled_[i].owner->removed_) continue;
    Component* owner = scheduled_[i].owner;
    const OpInfo* op = scheduled_[i].op;
    // A repeating call runs at most once per pass and advances from its due time, not from now, so
    // it doesn't drift. With due 1.0, period 0.5 and time 2.2 it runs now, then is due at 1.5 and
    // runs again next frame.
    if (scheduled_[i].repeating) {
      scheduled_[i].due += scheduled_[i].period;
    } else {
      scheduled_[i].dead = true;
      listsDirty_ = true;
    }
    guard(owner, op->name, [&] { op->invoke(*owner, Value()); });
  }
}

// --- the frame
// ------------------------------------------------------------------------------------------------

void World::post(std::function<void()> action) {
  posted_.push_back(std::move(action));
}

void World::runStarts() {
  // Components that wait for their object to be activated or for themselves to be enabled stay queued;
  // they are looked at again only once something may have changed that.
  if (!startsPending_) return;
  startsPending_ = false;
  // By index: a start may queue more components, which wait for the next frame.
  size_t n = startQueue_.size();
  // Components that still have to wait are moved to the front in place; started and removed ones
  // are dropped.
  size_t keep = 0;
  for (size_t i = 0; i < n; ++i) {
    Component* c = startQueue_[i];
    if (c->removed_ || c->started_) continue;
    if (c->enabled_ && c->woken_ && c->object_->activeInHierarchy_) {
      c->started_ = true;
      guard(c, "start", [&] { c->start(); });
    } else {
      startQueue_[keep++] = c;
    }
  }
  // With n = 4, keep = 1 and two components queued during the pass, entries 1 to 3 go and the
  // waiting one plus both new ones remain.
  startQueue_.erase(startQueue_.begin() + static_cast<std::ptrdiff_t>(keep),
                    startQueue_.begin() + static_cast<std::ptrdiff_t>(n));
}

// A component needs started_ to be updated, so start always precedes its first update. Those
// registered during the pass lie behind n and are left for a later frame.
void World::runUpdates() {
  size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (c->removed_ || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
    guard(c, "update", [&] { c->update(); });
  }
}

// Scheduled calls and running waits hold absolute times and frames, which are not shifted: after a
// jump they are compared with the new clock.
void World::setClock(const Clock& c) {
  frame_ = c.frame;
  time_ = c.time;
  unscaledTime_ = c.unscaledTime;
  physicsAccumulator_ = c.physicsAccumulator;
  timeScale_ = c.timeScale;
}

// Runs one frame; the order of the phases is what other code relies on. With a time scale of 0,
// time_ and physics stand still, but updates and next-frame waits go on.
void World::step(double realDt) {
  // Clears stepping_ on every way out, including an exception.
  struct Stepping {
    bool& flag;
    explicit Stepping(bool& f) : flag(f) { flag = true; }
    ~Stepping() { flag = false; }
  } stepping(stepping_);
  ++frame_;
  unscaledDeltaTime_ = static_cast<float>(realDt);
  double dt = realDt * static_cast<double>(timeScale_);
  deltaTime_ = static_cast<float>(dt);
  time_ += dt;
  unscaledTime_ += realDt;

  // 1. input and queued actions
  input_->beginFrame();
  // Taken out first, so an action that posts another one leaves it for the next frame instead of
  // extending this loop.
  auto posted = std::move(posted_);
  posted_.clear();
  for (auto& action : posted) action();
  // 2. scene load
  scenes_->completePending();
  // 3. starts
  runStarts();
  // 4. physics
  physicsAccumulator_ += dt;
  int steps = 0;
  // Time left over carries into later frames: 2.5 steps' worth runs two and keeps half. The small
  // tolerance lets a sum that is short only by rounding count as a full step.
  while (physicsAccumulator_ + 1e-9 >= kFixedStep) {
    for (auto& s : systems_) s->fixedStep(kFixedStep);
    physicsAccumulator_ -= kFixedStep;
    if (++steps == 8) {  // a stall must not fire a burst of steps
      physicsAccumulator_ = 0;
      break;
    }
  }
  // 5. motion services
  for (auto& s : systems_) s->advance(deltaTime_);
  // 6. updates
  runUpdates();
  // 7. routines, then scheduled calls
  runRoutines();
  runScheduled();
  // 8. removal, store
  removeDestroyed();
  if (listsDirty_) purgeLists();
  prefs_->flush();
  Application::reapChildren();
  for (auto& s : systems_) s->endOfFrame();
  // 9. immediate-mode pass, drawing
  for (auto& s : systems_) s->immediatePass();
  if (frameEndHook_) frameEndHook_();
}

// --- removal
// --------------------------------------------------------------------------------------------------

void World::removeDestroyed() {
  // Hooks may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    // Handles are taken before the first removal, because removing one tree may free objects or
    // components later in the same batch. Those then resolve to null and are skipped.
    std::vector<Handle> objectHandles, compHandles;
    for (SceneObject* o : objects) objectHandles.push_back(o->handle());
    for (Component* c : comps) compHandles.push_back(c->handle());
    for (Handle h : objectHandles)
      if (auto* o = dynamic_cast<SceneObject*>(resolve(h)); o && !o->removed_) removeObjectTree(*o);
    for (Handle h : compHandles)
      if (auto* c = dynamic_cast<Component*>(resolve(h)); c && !c->removed_) removeComponent(*c, false);
    purgeLists();
  }
}

// Removes an object with everything below it, right away. onDisable runs across the whole tree
// before any onDestroy, and both run while the tree is still linked and its handles resolve.
void World::removeObjectTree(SceneObject& root) {
  std::vector<SceneObject*> all;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    all.push_back(o);
    auto& kids = o->transform_.children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->object());
  }
  for (SceneObject* o : all)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->enabledHooked_ && !c->removed_) {
        c->enabledHooked_ = false;
        guard(c, "onDisable", [&] { c->onDisable(); });
      }
    }
  for (SceneObject* o : all)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      // Components that were never woken get no onDestroy, so a hook can count on wake() having
      // run.
      if (c->woken_ && !c->removed_) guard(c, "onDestroy", [&] { c->onDestroy(); });
    }
  if (root.transform_.parent_) {
    root.transform_.detachFromParent();
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &root), roots_.end());
  }
  for (SceneObject* o : all) {
    o->removed_ = true;
    for (auto& c : o->components_) c->removed_ = true;
  }
  // Has to come after the flags and before the releases: it finds entries by reading removed_
  // through pointers that are about to die.
  purgeLists();
  for (SceneObject* o : all) {
    for (auto& c : o->components_) release(c->handle());
    o->transform_.children_.clear();
    o->transform_.parent_ = nullptr;
  }
  // Children before parents, as the list was built parent first.
  for (auto it = all.rbegin(); it != all.rend(); ++it) release((*it)->handle());
}

void World::removeComponent(Component& c, bool) {
  if (c.enabledHooked_) {
    c.enabledHooked_ = false;
    guard(&c, "onDisable", [&] { c.onDisable(); });
  }
  if (c.woken_) guard(&c, "onDestroy", [&] { c.onDestroy(); });
  // Set after the hooks, so they still see a normal component, and before purgeLists(), which
  // looks for it.
  c.removed_ = true;
  purgeLists();
  SceneObject& o = *c.object_;
  Handle h = c.handle();
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  // Keeps the component alive until the function returns, so its handle is already released when
  // the destructor runs.
  std::unique_ptr<Component> owned;
  if (it != o.components_.end()) {
    owned = std::move(*it);
    o.components_.erase(it);
  }
  release(h);
}

// Drops what belongs to removed components or was marked dead. It reads the owners, so they must
// still be allocated, and it erases entries, so it must not run while a loop holds indices into
// these lists.
void World::purgeLists() {
  auto gone = [](Component* c) { return c->removed_; };
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), gone), startQueue_.end());
  updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(), gone), updateList_.end());
  guiList_.erase(std::remove_if(guiList_.begin(), guiList_.end(), gone), guiList_.end());
  // Owner removal is first turned into dead, so that one test below covers both cases. Frames are
  // destroyed before the entries that hold their handles are erased.
  for (auto& e : routines_)
    if (!e.dead && e.owner->removed_) e.dead = true;
  for (auto& e : routines_)
    if (e.dead && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& e) { return e.dead; }),
                  routines_.end());
  scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(),
                                  [](auto& s) { return s.dead || s.owner->removed_; }),
                   scheduled_.end());
  listsDirty_ = false;
}

void World::unloadScene() {
  for (auto& s : systems_) s->beforeSceneUnload();
  auto roots = roots_;
  // Only roots are tested, so a kept root keeps its whole tree. The loop uses a copy, as each
  // removal changes roots_.
  for (SceneObject* r : roots)
    if (!r->removed_ && !r->keepAcrossLoads_) removeObjectTree(*r);
  purgeLists();
}

void World::notifySceneLoaded() {
  for (auto& s : systems_) s->sceneLoaded();
}

// --- fault guard
// ----------------------------------------------------------------------------------------------

void World::reportFault(const Component* who, std::string_view what, std::string_view reason) {
  // A null component means the fault came from the engine itself.
  std::string where = who ? str(who->typeName(), " on ", who->object().path()) : std::string("engine");
  Log::error(str(where, ": ", what, ": ", reason));
}

}  // namespace eng
