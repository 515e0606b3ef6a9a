#pragma once
// The type registry: every component type is registered once, by its exact class name, with its public
// fields (read from scene files, settable by scripts) and its named operations (reached by scheduled
// calls, messages, button bindings and tween completions). Registration lives in Describe.h; this header
// is the read side.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Value.h"

namespace eng {

class Component;
class SceneObject;

// What a field reader may ask of the scene being loaded (or of the live world, for scripts).
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // Resolves "/Root/Child" (from the file's roots) or "./child", "../sibling" (from the component's object).
  virtual SceneObject* resolve(std::string_view path, std::string& error) = 0;
  // Loads the named asset of the given kind; null with `error` set when it does not exist.
  virtual std::shared_ptr<const void> asset(std::type_index kind, std::string_view name,
                                            std::string& error) = 0;
  // Whether the file being read is checked only (curbside check) rather than instantiated.
  virtual bool live() const { return true; }
};

enum class ArgKind { None, Bool, Int, Float, String, Any };
const char* argKindName(ArgKind k);
// Whether `v` can be passed to an operation taking `k` (numbers convert between int and float).
bool argAccepts(ArgKind k, const Value& v);

struct FieldInfo {
  std::string name;
  std::string kind;  // human-readable, for messages ("number", "array of object paths")
  // Returns an empty string on success, else what is wrong.
  std::function<std::string(Component&, const nlohmann::json&, FieldContext&)> read;
  std::function<nlohmann::json(const Component&)> write;
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Value&)> invoke;
};

class TypeInfo {
 public:
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  bool hasUpdate = false;
  bool hasGui = false;
  int index = -1;  // place in registration order

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
};

class Registry {
 public:
  static const TypeInfo* find(std::string_view name);
  static const TypeInfo* find(std::type_index type);
  template <class T>
  static const TypeInfo& get() {
    return require(typeid(T));
  }
  static std::vector<const TypeInfo*> all();
  // A type as content names it, for messages: the registered component name, "SceneObject",
  // "Transform", or else the unqualified class name (never a compiler's mangled name).
  static std::string nameOf(std::type_index type);
  // Used by Describe.h.
  static TypeInfo& insert(std::unique_ptr<TypeInfo> info);

 private:
  static const TypeInfo& require(std::type_index type);
};

// Registers the engine's own component types (colliders, movers, widgets ...). Idempotent.
void registerEngineTypes();

}  // namespace eng
