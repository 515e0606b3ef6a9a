#pragma once
// Ref<T>: a handle to a scene object, a transform or a component that reads as null once the target is
// destroyed. Never keep a raw pointer across frames or waits; keep a Ref and follow it again.
//
// A Ref is only ever made from a T (or from a Ref to something derived from T), and a handle never
// names another object, so following it needs no type check.
//
//   Ref<AudioSource> source;            // a field
//   if (auto* s = source.get()) ...     // may be null
//   source->play();                     // throws MissingReference naming the field when null
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/EngineObject.h"
#include "engine/core/MissingReference.h"

namespace eng {

class SceneObject;
class Transform;

namespace detail {
// Transform is not an engine object of its own: a Ref<Transform> points at its scene object.
Transform* transformOf(EngineObject* object);
EngineObject* objectOfTransform(Transform* t);
// Names the type as content does (a registered component name, "SceneObject").
[[noreturn]] void throwMissing(const char* name, std::type_index type);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  // A named empty Ref: the name appears in the MissingReference message ("GameUIController.instance").
  explicit Ref(const char* name) : name_(name) {}
  Ref(T* target) { assign(target); }   // NOLINT: implicit on purpose
  Ref(T& target) { assign(&target); }  // NOLINT

  template <class U>
  requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other)
      : handle_(other.handle()), name_(other.name()) {}  // NOLINT

  Ref& operator=(T* target) {
    assign(target);
    return *this;
  }

  T* get() const {
    if (handle_.generation == 0) return nullptr;
    EngineObject* o = resolveHandle(handle_);
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, Transform>) {
      return detail::transformOf(o);
    } else if constexpr (std::is_base_of_v<EngineObject, T>) {
      return static_cast<T*>(o);
    } else {
      return dynamic_cast<T*>(o);
    }
  }
  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }
  explicit operator bool() const { return get() != nullptr; }

  bool operator==(const Ref& other) const { return handle_ == other.handle_; }
  bool operator==(const T* other) const { return get() == other; }

  void reset() { handle_ = {}; }
  Handle handle() const { return handle_; }
  const char* name() const { return name_; }
  void setName(const char* name) { name_ = name; }

 private:
  T& deref() const {
    T* p = get();
    if (!p) detail::throwMissing(name_, typeid(T));
    return *p;
  }
  void assign(T* target) {
    if (!target) {
      handle_ = {};
      return;
    }
    if constexpr (std::is_same_v<T, Transform>) {
      handle_ = detail::objectOfTransform(target)->handle();
    } else {
      handle_ = static_cast<const EngineObject*>(target)->handle();
    }
  }

  Handle handle_;
  const char* name_ = nullptr;
};

}  // namespace eng
