/*
 * Keeps the process-wide table of component types and answers lookups by name or by C++ type.
 * insert() fills it with one TypeInfo per component type, and the find() overloads, require() and
 * all() read it; nothing is ever removed, so the pointers they hand out stay good. nameOf() and
 * argKindName() supply the wording for error messages, and argAccepts() decides whether a message
 * argument fits an operation.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"

namespace eng {
namespace {
// types owns the entries and keeps registration order; both maps only point into it. Each entry
// sits behind a unique_ptr, so its address survives growth of the vector. std::less<> lets byName
// be searched with a string_view without building a string.
struct RegistryState {
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
};
// Built on first use, so a registration made during static initialisation still finds a
// constructed table.
RegistryState& state() {
  static RegistryState s;
  return s;
}
}  // namespace

const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Bool:
      return "true or false";
    case ArgKind::Int:
      return "a whole number";
    case ArgKind::Float:
      return "a number";
    case ArgKind::String:
      return "a text";
    case ArgKind::Any:
      return "any value";
  }
  return "?";
}

// A float passes as Int only when it has no fraction and fits: 3.0 is accepted, 3.5 is not. Float
// takes both ints and floats, but a bool is never taken as a number.
bool argAccepts(ArgKind k, const Value& v) {
  switch (k) {
    case ArgKind::None:
      return true;  // an argument given to an operation without one is ignored
    case ArgKind::Bool:
      return v.isBool();
    case ArgKind::Int:
      return v.isWholeNumber();
    case ArgKind::Float:
      return v.isNumber();
    case ArgKind::String:
      return v.isString();
    case ArgKind::Any:
      return true;
  }
  return false;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

const TypeInfo* Registry::find(std::string_view name) {
  auto& s = state();
  auto it = s.byName.find(name);
  return it == s.byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) {
  auto& s = state();
  auto it = s.byType.find(type);
  return it == s.byType.end() ? nullptr : it->second;
}

// For callers that can't go on without the type: an unregistered one is a programming error and
// throws, where find() returns null.
const TypeInfo& Registry::require(std::type_index type) {
  const TypeInfo* t = find(type);
  if (!t) throw std::logic_error(str("component type not registered: ", nameOf(type)));
  return *t;
}

std::string Registry::nameOf(std::type_index type) {
  if (const TypeInfo* t = find(type)) return t->name;
  if (type == typeid(SceneObject)) return "SceneObject";
  if (type == typeid(Transform)) return "Transform";
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter. If it fails, the
  // raw type name is used.
  std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  std::string name = status == 0 && full ? full.get() : type.name();
  // "eng::Collider" -> "Collider": the namespace means nothing to whoever wrote the content.
  size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::vector<const TypeInfo*> Registry::all() {
  std::vector<const TypeInfo*> out;
  for (auto& t : state().types) out.push_back(t.get());
  return out;
}

TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
  auto& s = state();
  // Checked before anything is changed, so a rejected duplicate leaves the table as it was.
  if (s.byName.count(info->name)) throw std::logic_error("component type registered twice: " + info->name);
  TypeInfo* raw = info.get();
  // The size before the push is the position this entry is about to take: the first type gets
  // index 0.
  raw->index = static_cast<int>(s.types.size());
  s.byName[raw->name] = raw;
  s.byType[raw->type] = raw;
  s.types.push_back(std::move(info));
  return *raw;
}

namespace detail {
// The cast is unchecked: the object passed in has to be a SceneObject.
Transform* transformOf(EngineObject* object) {
  // A Ref<Transform> holds its scene object's handle (objectOfTransform).
  return object ? &static_cast<SceneObject*>(object)->transform() : nullptr;
}
EngineObject* objectOfTransform(Transform* t) {
  return &t->object();
}
void throwMissing(const char* name, std::type_index type) {
  throw MissingReference(
      name ? str("missing reference: ", name, " is not set or was destroyed")
           : str("missing reference to a ", Registry::nameOf(type), " that is not set or was destroyed"));
}
}  // namespace detail

}  // namespace eng
