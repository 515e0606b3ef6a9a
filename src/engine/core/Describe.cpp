/*
 * Turns JSON from scene files into field values and back, and reads, writes and runs button
 * bindings. The readers share one convention: the returned text is empty on success and otherwise
 * says what is wrong, with describeJson quoting the offending value. Vectors, rotations and colour
 * arrays pass their components through readNumber, so they refuse the same numbers. readBinding
 * checks a binding against the type registry, so component types must be registered before
 * bindings are read. Binding::invoke then finds its object and component afresh on each run,
 * because either may have gone since.
 */
#include "engine/core/Describe.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace eng {

// Walks the value without recursion: a scalar is written at once, a container is pushed on the
// stack and its children are taken one by one. For [1,[2]] the text grows as "[", "1", ",", "[",
// "2", "]", "]".
std::string describeJson(const json& j) {
  constexpr size_t kShown = 40;
  std::string s;
  // Written with a stack of open containers and stopped once past the cut, so the text equals the
  // start of j.dump() without dumping the whole value.
  struct Open {
    const json* container;
    json::const_iterator next;
  };
  std::vector<Open> open;
  const json* value = &j;
  while (s.size() <= kShown) {
    if (value) {
      if (value->is_array() || value->is_object()) {
        s += value->is_array() ? '[' : '{';
        open.push_back({value, value->cbegin()});
      } else {
        s += value->dump(-1, ' ', false, json::error_handler_t::replace);
      }
      value = nullptr;
    }
    if (open.empty()) break;
    Open& top = open.back();
    // Tested before the comma is written, so an empty container closes directly as [] or {}.
    if (top.next == top.container->cend()) {
      s += top.container->is_array() ? ']' : '}';
      open.pop_back();
      continue;
    }
    if (top.next != top.container->cbegin()) s += ',';
    if (top.container->is_object())
      s += json(top.next.key()).dump(-1, ' ', false, json::error_handler_t::replace) + ':';
    // The iterator moves on before the child is opened in the next round: push_back may then move
    // the stack's storage, and `top` would no longer be valid.
    value = &*top.next;
    ++top.next;
  }
  // A text of exactly 40 characters stays whole. A longer one keeps its first 37 and gets three
  // dots, 40 again.
  if (s.size() > kShown) s = s.substr(0, kShown - 3) + "...";
  return s;
}

namespace {

constexpr double kFloatMax = static_cast<double>(std::numeric_limits<float>::max());

// -2^31 <= d < 2^31 and whole: both bounds are exact in a double, so the cast below is always defined.
bool wholeInt(double d) {
  return d >= -2147483648.0 && d < 2147483648.0 && d == std::trunc(d);
}

}  // namespace

// Integers come through here too, by way of double, so large ones are rounded: 16777217 becomes
// 16777216. On an error `out` keeps its old value.
std::string readNumber(const json& j, float& out) {
  if (!j.is_number()) return str("expected a number, got ", describeJson(j));
  double d = j.get<double>();
  if (!std::isfinite(d) || std::abs(d) > kFloatMax)
    return str("number ", describeJson(j), " is out of range");
  out = static_cast<float>(d);
  return {};
}

// nlohmann::json stores a number in one of three forms, and each needs its own range check.
// 4000000000 is unsigned and out of range, -5 is signed and fits, 3.0 is a float but whole and
// gives 3, and 2.5 reaches the last message. `out` changes only on success.
std::string readWholeNumber(const json& j, int& out) {
  // Must come before the signed test: is_number_integer is true for unsigned values as well, and
  // one above the long long range would turn negative when read that way.
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
      return str("number ", describeJson(j), " is out of range");
    out = static_cast<int>(j.get<uint64_t>());
    return {};
  }
  if (j.is_number_integer()) {
    long long v = j.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) return str("number ", v, " is out of range");
    out = static_cast<int>(v);
    return {};
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (wholeInt(d)) {
      out = static_cast<int>(d);
      return {};
    }
    // 1e300 and a 46-digit integer (read as a double) are whole, only far too large.
    if (std::isfinite(d) && d == std::trunc(d)) return str("number ", describeJson(j), " is out of range");
  }
  return str("expected a whole number, got ", describeJson(j));
}

Value valueFromJson(const json& j, std::string* error) {
  if (j.is_null()) return {};
  if (j.is_boolean()) return Value(j.get<bool>());
  if (j.is_number()) {
    int whole = 0;
    // Only numbers written as integers become an int: 2 gives an int, while 2.0 stays a float. An
    // integer too large for an int, such as 3000000000, falls through and becomes a float.
    if (j.is_number_integer() && readWholeNumber(j, whole).empty()) return Value(whole);
    float number = 0;
    std::string e = readNumber(j, number);
    if (e.empty()) return Value(number);
    // The first error is kept. Nested arrays share the same `error`, so [1e300, -1e300] reports
    // 1e300.
    if (error && error->empty()) *error = e;
    return Value(j.get<double>() < 0 ? -std::numeric_limits<float>::infinity()
                                     : std::numeric_limits<float>::infinity());
  }
  if (j.is_string()) return Value(j.get<std::string>());
  if (j.is_array()) {
    Value::Array a;
    for (auto& e : j) a.push_back(valueFromJson(e, error));
    return Value(std::move(a));
  }
  // What is left is an object, for which no Value is built: it is carried as its JSON text.
  return Value(j.dump());
}

json valueToJson(const Value& v) {
  if (v.isNone()) return nullptr;
  if (v.isBool()) return v.asBool();
  if (v.isInt()) return v.asInt();
  if (v.isFloat()) return v.asFloat();
  if (v.isString()) return v.asString();
  if (v.isArray()) {
    json a = json::array();
    for (auto& e : v.asArray()) a.push_back(valueToJson(e));
    return a;
  }
  return v.describe();
}

// `out` must have room for n floats. They are written as they are read, so a failure at the third
// number leaves the first two already changed. A number that is too large is reported with its
// index, as in "[1]: number 1e+300 is out of range".
std::string readVec(const json& j, float* out, int n) {
  if (!j.is_array() || static_cast<int>(j.size()) != n)
    return str("expected an array of ", n, " numbers, got ", describeJson(j));
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) return str("expected an array of ", n, " numbers, got ", describeJson(j));
    if (std::string e = readNumber(j[i], out[i]); !e.empty()) return str("[", i, "]: ", e);
  }
  return {};
}

std::string readRotation(const json& j, glm::quat& out) {
  if (j.is_object() && j.contains("quat")) {
    float q[4];
    std::string e = readVec(j["quat"], q, 4);
    if (!e.empty()) return e;
    // The length in doubles: squares of large floats overflow a float and would normalize to nothing.
    double length =
        std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
    // Refused before the division below, which would otherwise divide by zero or by almost
    // nothing.
    if (length < 1e-6) return "quaternion has zero length";
    // The JSON order is x, y, z, w, but the constructor takes w first. The result has unit length:
    // [0, 0, 0, 2] has length 2 and gives w = 1.
    out = glm::quat(float(q[3] / length), float(q[0] / length), float(q[1] / length), float(q[2] / length));
    return {};
  }
  // The size is tested before the elements are touched, since indexing a const array past its end
  // is undefined. Checking the types here lets a wrong shape get the message that shows both
  // accepted forms.
  bool threeNumbers =
      j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number();
  if (!threeNumbers)
    return "expected Euler degrees [x, y, z] or {\"quat\": [x, y, z, w]}, got " + describeJson(j);
  float e[3];
  if (std::string err = readVec(j, e, 3); !err.empty()) return err;
  out = Transform::fromEuler({e[0], e[1], e[2]});
  return {};
}

// Writes the Euler form even when the rotation was read from "quat".
json Codec<glm::quat>::write(const glm::quat& q) {
  glm::vec3 e = Transform::toEuler(q);
  return json::array({e.x, e.y, e.z});
}

std::string readColor(const json& j, Color& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 255, so "#rrggbb" is opaque. "#ff8000" runs the loop three times and gives
      // 255, 128, 0, which become 1, about 0.502 and 0.
      unsigned v[4] = {0, 0, 0, 255};
      bool ok = true;
      for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        try {
          size_t used = 0;
          v[i] = std::stoul(s.substr(1 + 2 * i, 2), &used, 16);
          // stoul stops quietly at the first character that is no hex digit: "1g" gives 1 with one
          // character used, so the count has to be checked too. With no digit at all it throws.
          ok = ok && used == 2;
        } catch (...) {
          ok = false;
        }
      }
      if (ok) {
        out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return {};
      }
    }
    return str("expected a colour \"#rrggbb\" or [r, g, b(, a)], got ", describeJson(j));
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return str("expected colour components 0..1, got ", describeJson(j));
      if (std::string e = readNumber(j[i], c[i]); !e.empty()) return str("[", i, "]: ", e);
    }
    out = {c[0], c[1], c[2], c[3]};
    return {};
  }
  return str("expected a colour \"#rrggbb\" or [r, g, b(, a)], got ", describeJson(j));
}

std::string componentTypeName(std::type_index t) {
  if (const TypeInfo* info = Registry::find(t)) return info->name;
  return "component of the required type";
}

// A component is written as the path of its object. Its type is not in the text; on reading, the
// type of the Ref field picks the component again.
json pathOf(const EngineObject* o) {
  if (!o) return nullptr;
  if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->path();
  if (auto* c = dynamic_cast<const Component*>(o)) return c->object().path();
  return nullptr;
}

json pathOfTransform(const Transform* t) {
  return t ? json(t->object().path()) : json(nullptr);
}

// --- bindings
// -------------------------------------------------------------------------------------------------

std::string readBinding(const json& j, Binding& out, FieldContext& ctx) {
  if (!j.is_object())
    return str("expected a binding {\"target\", \"component\", \"op\"(, \"arg\")}, got ", describeJson(j));
  // Unknown keys are refused so that a misspelt "args" is reported instead of passing for a
  // missing argument.
  for (auto& [k, v] : j.items())
    if (k != "target" && k != "component" && k != "op" && k != "arg")
      return str("binding: unknown key '", k, "'");
  if (!j.contains("target") || !j["target"].is_string()) return "binding: \"target\" must be an object path";
  if (!j.contains("component") || !j["component"].is_string())
    return "binding: \"component\" must be a type name";
  if (!j.contains("op") || !j["op"].is_string()) return "binding: \"op\" must be an operation name";
  Binding b;
  std::string target = j["target"].get<std::string>();
  b.component = j["component"].get<std::string>();
  b.op = j["op"].get<std::string>();
  std::string argError;
  b.arg = j.contains("arg") ? valueFromJson(j["arg"], &argError) : Value();
  // An argument that fits no float has become an infinity by now; the binding is refused rather
  // than run with it.
  if (!argError.empty()) return "binding: arg: " + argError;
  SceneObject* targetObject = nullptr;
  // An "@" target need not exist yet. Its component type and operation are still checked below,
  // but whether the object has that component shows only in invoke.
  if (!target.empty() && target[0] == '@') {
    b.externalName = target.substr(1);
  } else {
    std::string error;
    targetObject = ctx.resolve(target, error);
    if (!targetObject) return "binding: " + error;
    b.target = targetObject;
  }
  // SceneObject is handled by name, not through the registry. A further operation for it would
  // need a case here and one in Binding::invoke.
  if (b.component == "SceneObject") {
    if (b.op != "setActive")
      return str("binding: SceneObject has no operation '", b.op, "' (only setActive)");
    if (!b.arg.isBool()) return "binding: SceneObject.setActive needs \"arg\": true or false";
  } else {
    const TypeInfo* type = Registry::find(b.component);
    if (!type) return str("binding: unknown component type '", b.component, "'");
    const OpInfo* op = type->op(b.op);
    if (!op) return str("binding: ", b.component, " has no operation '", b.op, "'");
    if (op->arg != ArgKind::None && b.arg.isNone())
      return str("binding: ", b.component, ".", b.op, " needs \"arg\": ", argKindName(op->arg));
    if (!argAccepts(op->arg, b.arg))
      return str("binding: ", b.component, ".", b.op, " expects ", argKindName(op->arg), ", got ",
                 b.arg.describe());
    if (targetObject) {
      bool found = false;
      // Compares the registered type itself, so a component of a derived type does not count. This
      // agrees with invoke, which compares type names.
      for (auto& c : targetObject->components())
        if (&c->type() == type) found = true;
      if (!found) return str("binding: '", target, "' has no ", b.component);
    }
  }
  // `out` is set only here, after the last check, so a refused binding leaves it as it was.
  out = std::move(b);
  return {};
}

// Puts back the "@" that readBinding took off and leaves out "arg" when there is none.
json writeBinding(const Binding& b) {
  json j;
  j["target"] = b.externalName.empty() ? pathOf(b.target.get()) : json("@" + b.externalName);
  j["component"] = b.component;
  j["op"] = b.op;
  if (!b.arg.isNone()) j["arg"] = valueToJson(b.arg);
  return j;
}

std::string Binding::describe() const {
  std::string t =
      externalName.empty() ? (target ? target->path() : std::string("(destroyed)")) : "@" + externalName;
  return str(t, " ", component, ".", op, arg.isNone() ? "" : " " + arg.describe());
}

// An external target is looked up by name on each run, so the binding follows an object that was
// created after the file was loaded.
void Binding::invoke() const {
  SceneObject* o = externalName.empty() ? target.get() : World::current().find(externalName, true);
  if (!o) {
    Log::error(str("button binding ", describe(), ": target object is gone"));
    return;
  }
  if (component == "SceneObject") {
    o->setActive(arg.isBool() && arg.asBool());
    return;
  }
  // Only the first component of that type runs the operation. Returning straight after the call
  // also matters because the operation may change the list being walked.
  for (auto& c : o->components()) {
    if (c->typeName() != component) continue;
    c->call(op, arg);
    return;
  }
  Log::error(str("button binding ", describe(), ": the object has no ", component));
}

}  // namespace eng
