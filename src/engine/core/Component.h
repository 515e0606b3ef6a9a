#pragma once
// Component: behaviour attached to a scene object. The frame loop calls the hooks a type overrides (see
// World.h for the order). A type registers once, by its class name, with its public fields and named
// operations (TypeRegistry.h); scheduled calls, messages and button bindings reach operations by name.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/EngineObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

namespace eng {

class SceneObject;
class Transform;
class TypeInfo;
class Collider;
struct Collision;
class Gui;

class Component : public EngineObject {
 public:
  Component() = default;
  ~Component() override = default;

  // --- hooks (override what the type needs) ---
  virtual void wake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onCollisionEnter(Collision& /*collision*/) {}
  virtual void onGui(Gui& /*gui*/) {}

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  const TypeInfo& type() const { return *type_; }
  const std::string& typeName() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, woken and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // --- timed routines ---
  // Runs the routine at once up to its first wait; it then resumes in the frame loop and ends with its body
  // or when this component's object is destroyed.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // --- scheduled calls of this component's own operations, in scaled time ---
  void schedule(std::string_view op, float delay);
  void scheduleRepeating(std::string_view op, float delay, float period);
  void cancel(std::string_view op);
  void cancelAll();
  bool isScheduled(std::string_view op) const;

  // Runs the registered operation `op` of this component now (guarded). Returns false when the type has
  // no such operation or the argument does not fit.
  bool call(std::string_view op, const Value& arg = {});

  // --- looking around ---
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;

 private:
  friend class World;
  friend class SceneObject;
  template <class T>
  friend T* componentAs(Component* c);
  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  int typeIndex_ = -1;   // the registered type's place in the registry
  uint64_t serial_ = 0;  // creation order = scene order
  bool enabled_ = true;
  bool woken_ = false;
  bool started_ = false;
  bool live_ = false;           // registered with the frame loop (false while a scene is staged)
  bool enabledHooked_ = false;  // onEnable ran without a matching onDisable
  bool destroyRequested_ = false;
  bool removed_ = false;
};

// `c` as a T, or null. Whether a registered type is a T never changes: it is decided once per pair by a
// dynamic_cast and remembered, so looking for a component costs no cast per call.
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    if (c->typeIndex_ >= 0) {
      static std::vector<signed char> verdicts;  // by type index: 0 not asked yet, 1 a T, -1 not
      const auto i = static_cast<size_t>(c->typeIndex_);
      if (i >= verdicts.size()) verdicts.resize(i + 1, 0);
      if (verdicts[i] == 0) verdicts[i] = dynamic_cast<T*>(c) ? 1 : -1;
      return verdicts[i] > 0 ? static_cast<T*>(c) : nullptr;
    }
  }
  return dynamic_cast<T*>(c);
}

}  // namespace eng

#include "engine/core/SceneObject.h"
