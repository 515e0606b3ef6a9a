/*
 * Builds the registry entry of a component type from its C++ members. Registrar::add stores a
 * TypeInfo and hands T::describe a Type<T> builder, which turns each named field into a read and a
 * write function and each named operation into a function that takes a Value. Codec<F> decides how
 * a field type looks in JSON, and ArgOf<A> decides which argument an operation accepts; both are
 * chosen at compile time. Codecs nest, so an array of references or bindings needs no code of its
 * own. Enum names must be registered before a field of that enum is read or written.
 */
#pragma once
// Registration of component types: include this in a component's .cpp file only.
//
//   void PickandDropController::describe(Type<PickandDropController>& t) {
//     t.field("paths", &PickandDropController::paths);
//     t.op("CheckControls", &PickandDropController::CheckControls);
//   }
//   Registry::add<PickandDropController>("PickandDropController");   // once, in the registration list
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Binding.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"

namespace eng {

using json = nlohmann::json;

// --- enums by name
// ------------------------------------------------------------------------------------------
template <class E>
struct EnumNames {
  // One table per enum type, shared by registerEnum, enumName and the enum codec. Being a local
  // static, it is created on first use, whatever the order of static initialization. While it is
  // empty the codec refuses each value it reads.
  static std::vector<std::pair<std::string, E>>& table() {
    static std::vector<std::pair<std::string, E>> t;
    return t;
  }
};
// Replaces the whole table, so a second call for the same enum must list the earlier names again.
template <class E>
void registerEnum(std::vector<std::pair<std::string, E>> names) {
  EnumNames<E>::table() = std::move(names);
}
// When two names share a value, the one listed first is returned. A value without a name comes
// back as its number in text.
template <class E>
std::string enumName(E value) {
  for (auto& [n, v] : EnumNames<E>::table())
    if (v == value) return n;
  return std::to_string(static_cast<long long>(value));
}

// The value as compact JSON, cut to 40 characters ("[1,2,3,..."): the cut is made while writing, so
// a huge or deep value costs no more than a short one.
std::string describeJson(const json& j);
// A binding's or a script's argument. A number that fits no int or float (1e300) becomes an infinity,
// and `error`, when given, says which.
Value valueFromJson(const json& j, std::string* error = nullptr);
json valueToJson(const Value& v);

// Numbers from content. Each is range-checked before it is converted (a cast out of range is undefined)
// and must stay finite; empty when it fits, else what is wrong ("number 1e+300 is out of range").
std::string readNumber(const json& j, float& out);
std::string readWholeNumber(const json& j, int& out);

// --- codecs: how a field type reads from and writes to JSON
// -------------------------------------------------
template <class F, class Enable = void>
struct Codec;

// The general Codec has no body, so a field whose type has no specialization fails to compile. A
// specialization provides `kind`, a short description of the expected JSON, `read`, which returns
// an empty text or the error, and `write`.
template <>
struct Codec<bool> {
  static constexpr const char* kind = "true or false";
  static std::string read(const json& j, bool& out, FieldContext&) {
    if (!j.is_boolean()) return str("expected true or false, got ", describeJson(j));
    out = j.get<bool>();
    return {};
  }
  static json write(const bool& v) { return v; }
};

template <>
struct Codec<int> {
  static constexpr const char* kind = "whole number";
  static std::string read(const json& j, int& out, FieldContext&) { return readWholeNumber(j, out); }
  static json write(const int& v) { return v; }
};

template <>
struct Codec<float> {
  static constexpr const char* kind = "number";
  static std::string read(const json& j, float& out, FieldContext&) { return readNumber(j, out); }
  static json write(const float& v) { return v; }
};

template <>
struct Codec<std::string> {
  static constexpr const char* kind = "text";
  static std::string read(const json& j, std::string& out, FieldContext&) {
    if (!j.is_string()) return str("expected a text, got ", describeJson(j));
    out = j.get<std::string>();
    return {};
  }
  static json write(const std::string& v) { return v; }
};

// Accepts a registered name or the whole number of a registered value. A number that matches no
// entry is refused, so a file cannot put an unlisted value into the enum. Writing goes through
// enumName, so a value read as a number is written back by name.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kind = "name";
  static std::string read(const json& j, E& out, FieldContext&) {
    auto& names = EnumNames<E>::table();
    if (j.is_string()) {
      for (auto& [n, v] : names)
        if (n == j.get<std::string>()) {
          out = v;
          return {};
        }
    } else if (int number = 0; j.is_number_integer() && readWholeNumber(j, number).empty()) {
      for (auto& [n, v] : names)
        if (static_cast<long long>(v) == number) {
          out = v;
          return {};
        }
    }
    // Reached by unknown names, unlisted numbers and other kinds of JSON alike; the message lists
    // the names in table order.
    std::string allowed;
    for (auto& [n, v] : names) allowed += (allowed.empty() ? "" : ", ") + n;
    return str("expected one of ", allowed, "; got ", describeJson(j));
  }
  static json write(const E& v) { return enumName(v); }
};

std::string readVec(const json& j, float* out, int n);

// readVec fills the components through a pointer to x, which relies on glm keeping them side by
// side as floats.
template <>
struct Codec<glm::vec2> {
  static constexpr const char* kind = "[x, y]";
  static std::string read(const json& j, glm::vec2& out, FieldContext&) { return readVec(j, &out.x, 2); }
  static json write(const glm::vec2& v) { return json::array({v.x, v.y}); }
};
template <>
struct Codec<glm::vec3> {
  static constexpr const char* kind = "[x, y, z]";
  static std::string read(const json& j, glm::vec3& out, FieldContext&) { return readVec(j, &out.x, 3); }
  static json write(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }
};

// Rotations: [x, y, z] Euler degrees, or {"quat": [x, y, z, w]}.
std::string readRotation(const json& j, glm::quat& out);
template <>
struct Codec<glm::quat> {
  static constexpr const char* kind = "rotation";
  static std::string read(const json& j, glm::quat& out, FieldContext&) { return readRotation(j, out); }
  static json write(const glm::quat& q);
};

// Colours: [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
std::string readColor(const json& j, Color& out);
template <>
struct Codec<Color> {
  static constexpr const char* kind = "colour";
  static std::string read(const json& j, Color& out, FieldContext&) { return readColor(j, out); }
  static json write(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
};

std::string describeTypeName(std::type_index t);
std::string componentTypeName(std::type_index t);
Component* findComponentOfType(SceneObject& o, std::type_index t, bool (*matches)(Component*));
json pathOf(const EngineObject* o);
json pathOfTransform(const Transform* t);

// A reference is stored as an object path. The object, and for a component type the component on
// it, must already exist when the field is read; otherwise the read fails and `out` keeps its old
// target. JSON null clears the reference.
template <class T>
struct Codec<Ref<T>> {
  static constexpr const char* kind = "object path";
  static std::string read(const json& j, Ref<T>& out, FieldContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return {};
    }
    if (!j.is_string()) return str("expected an object path, got ", describeJson(j));
    std::string error;
    SceneObject* o = ctx.resolve(j.get<std::string>(), error);
    if (!o) return error;
    // An object is taken as it is and a transform comes straight from its object. Other types are
    // looked up on the object, which may lack them.
    if constexpr (std::is_same_v<T, SceneObject>) {
      out = o;
    } else if constexpr (std::is_same_v<T, Transform>) {
      out = &o->transform();
    } else {
      T* c = o->getComponent<T>();
      if (!c) return str("'", j.get<std::string>(), "' has no ", componentTypeName(typeid(T)));
      out = c;
    }
    return {};
  }
  static json write(const Ref<T>& r) {
    if constexpr (std::is_same_v<T, Transform>) {
      return pathOfTransform(r.get());
    } else {
      return pathOf(r.get());
    }
  }
};

// The name and the pointer are set together, and only once the asset has been found. Writing
// depends on this: without a pointer it gives null, even if a name is set.
template <class A>
struct Codec<Asset<A>> {
  static constexpr const char* kind = "asset name";
  static std::string read(const json& j, Asset<A>& out, FieldContext& ctx) {
    if (j.is_null()) {
      out = {};
      return {};
    }
    if (!j.is_string()) return str("expected the name of ", A::kAssetKind, ", got ", describeJson(j));
    std::string error;
    auto p = ctx.asset(typeid(A), j.get<std::string>(), error);
    if (!p) return error;
    out.name = j.get<std::string>();
    // The cast is not checked at run time. It relies on ctx.asset returning an object of the class
    // whose typeid it was given.
    out.ptr = std::static_pointer_cast<const A>(p);
    return {};
  }
  static json write(const Asset<A>& a) { return a.ptr ? json(a.name) : json(nullptr); }
};

std::string readBinding(const json& j, Binding& out, FieldContext& ctx);
json writeBinding(const Binding& b);
template <>
struct Codec<Binding> {
  static constexpr const char* kind = "binding";
  static std::string read(const json& j, Binding& out, FieldContext& ctx) { return readBinding(j, out, ctx); }
  static json write(const Binding& b) { return writeBinding(b); }
};

// Reads into a new vector and moves it over at the end, so one bad element leaves the old array
// whole. Each level puts its index before the error: in an array of vectors, [[1,2,3],[4,1e300,6]]
// gives "[1]: [1]: number 1e+300 is out of range".
template <class F>
struct Codec<std::vector<F>> {
  static constexpr const char* kind = "array";
  static std::string read(const json& j, std::vector<F>& out, FieldContext& ctx) {
    if (!j.is_array()) return str("expected an array, got ", describeJson(j));
    std::vector<F> items(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string e = Codec<F>::read(j[i], items[i], ctx);
      if (!e.empty()) return str("[", i, "]: ", e);
    }
    out = std::move(items);
    return {};
  }
  static json write(const std::vector<F>& v) {
    json a = json::array();
    for (auto& x : v) a.push_back(Codec<F>::write(x));
    return a;
  }
};

// --- operations
// ---------------------------------------------------------------------------------------------
template <class A>
struct ArgOf;
// Each ArgOf pairs the kind that is checked before a call with the accessor that fetches the
// value. `from` does no check of its own, so the argument must have been matched against `kind`
// first. An operation whose parameter type has no ArgOf does not compile.
template <>
struct ArgOf<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool from(const Value& v) { return v.asBool(); }
};
template <>
struct ArgOf<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int from(const Value& v) { return v.asInt(); }
};
template <>
struct ArgOf<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float from(const Value& v) { return v.asFloat(); }
};
// Returns a reference into the Value, as ArgOf<Value> does, so it is good only while that Value
// lives.
template <>
struct ArgOf<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static const std::string& from(const Value& v) { return v.asString(); }
};
template <>
struct ArgOf<Value> {
  static constexpr ArgKind kind = ArgKind::Any;
  static const Value& from(const Value& v) { return v; }
};

// --- the type builder
// ---------------------------------------------------------------------------------------
template <class T>
class Type {
 public:
  // Keeps a reference to the entry being filled, so the builder must not outlive it.
  explicit Type(TypeInfo& info) : info_(info) {}

  // C is deduced from the member pointer and is the class that declares the member. For an
  // inherited field that is a base of T, which the constraint allows.
  template <class F, class C>
  requires std::is_base_of_v<C, T> Type& field(const char* name, F C::*member) {
    FieldInfo f;
    f.name = name;
    f.kind = Codec<F>::kind;
    // The function keeps the pointer `name`, not a copy of the text, so pass a string literal or
    // something else that lasts as long as the registry.
    f.read = [member, name](Component& c, const json& j, FieldContext& ctx) {
      // An unchecked cast: the function may only be given a component that really is a T.
      F& target = static_cast<T&>(c).*member;
      std::string e = Codec<F>::read(j, target, ctx);
      // Compiled only for field types that have setName. It runs even when the read failed. A
      // vector has no setName, so references inside an array do not get the field's name.
      if constexpr (requires { target.setName(name); }) target.setName(name);
      (void)name;  // only Ref fields keep their name
      return e;
    };
    f.write = [member](const Component& c) { return Codec<F>::write(static_cast<const T&>(c).*member); };
    replaceOrAdd(info_.fields, std::move(f));
    return *this;
  }

  // Takes member functions without a parameter. The Value passed to the stored function is
  // ignored.
  template <class C>
  requires std::is_base_of_v<C, T> Type& op(const char* name, void (C::*fn)()) {
    OpInfo o{name, ArgKind::None, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }};
    replaceOrAdd(info_.ops, std::move(o));
    return *this;
  }

  // Reference and const are stripped before ArgOf is chosen, so a parameter of type const
  // std::string& uses ArgOf<std::string>.
  template <class C, class A>
  requires std::is_base_of_v<C, T> Type& op(const char* name, void (C::*fn)(A)) {
    using Plain = std::remove_cvref_t<A>;
    OpInfo o{name, ArgOf<Plain>::kind,
             [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(ArgOf<Plain>::from(v)); }};
    replaceOrAdd(info_.ops, std::move(o));
    return *this;
  }

  // A routine-returning operation: calling it by name starts the routine on the component.
  template <class C>
  requires std::is_base_of_v<C, T> Type& routine(const char* name, Routine (C::*fn)()) {
    // Stored in the same list as plain operations, so bindings and scheduled calls reach it the
    // same way, and an operation and a routine of one name replace each other.
    OpInfo o{name, ArgKind::None,
             [fn](Component& c, const Value&) { c.startRoutine((static_cast<T&>(c).*fn)()); }};
    replaceOrAdd(info_.ops, std::move(o));
    return *this;
  }
  // The routine may resume after the Value is gone, so it should take a text or Value argument by
  // value, not by reference.
  template <class C, class A>
  requires std::is_base_of_v<C, T> Type& routine(const char* name, Routine (C::*fn)(A)) {
    using Plain = std::remove_cvref_t<A>;
    OpInfo o{name, ArgOf<Plain>::kind, [fn](Component& c, const Value& v) {
               c.startRoutine((static_cast<T&>(c).*fn)(ArgOf<Plain>::from(v)));
             }};
    replaceOrAdd(info_.ops, std::move(o));
    return *this;
  }

 private:
  // Keeps names unique within the list. A repeated name takes over the place of the earlier entry,
  // so describing a field or operation again changes what it does but not the order.
  template <class X>
  static void replaceOrAdd(std::vector<X>& v, X x) {
    for (auto& e : v)
      if (e.name == x.name) {
        e = std::move(x);
        return;
      }
    v.push_back(std::move(x));
  }
  TypeInfo& info_;
};

// Registers a component type once. The entry is stored first and described afterwards, because the
// builder must write into the stored entry.
template <class T>
struct Registrar {
  static const TypeInfo& add(const char* name) {
    // Looked up by C++ type, not by name: a second call with another name returns the first entry
    // unchanged.
    if (const TypeInfo* existing = Registry::find(std::type_index(typeid(T)))) return *existing;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    // An abstract type gets an entry but no create function, as it cannot be constructed.
    if constexpr (!std::is_abstract_v<T>) info->create = [] { return std::unique_ptr<Component>(new T()); };
    // The type of &T::update names the class that declares it. Without an override that is
    // Component and the flag is false; an override in T or in a class between makes it true. The
    // same holds for onGui. An override must be public and not overloaded, or this does not
    // compile.
    info->hasUpdate = !std::is_same_v<decltype(&T::update), decltype(&Component::update)>;
    info->hasGui = !std::is_same_v<decltype(&T::onGui), decltype(&Component::onGui)>;
    TypeInfo& stored = Registry::insert(std::move(info));
    Type<T> builder(stored);
    // A missing describe is allowed, and so one that cannot be called with Type<T>& is skipped
    // without an error. That includes a describe inherited from a base that takes Type<Base>&: T
    // then has to list the inherited fields itself.
    if constexpr (requires { T::describe(builder); }) T::describe(builder);
    return stored;
  }
};

}  // namespace eng
