#pragma once
// Value: the argument of a message or of a bound operation. Holds nothing, a bool, an int, a float, a
// text, a reference to an engine object, or an array of values (the "PickPassengers" message passes the
// taxi's array of paths).
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/EngineObject.h"

namespace eng {

class Value {
 public:
  using Array = std::vector<Value>;

  Value() = default;
  Value(bool b) : v_(b) {}                      // NOLINT
  Value(int i) : v_(i) {}                       // NOLINT
  Value(float f) : v_(f) {}                     // NOLINT
  Value(double d) : v_(toFloat(d)) {}           // NOLINT
  Value(const char* s) : v_(std::string(s)) {}  // NOLINT
  Value(std::string s) : v_(std::move(s)) {}    // NOLINT
  Value(Array a) : v_(std::move(a)) {}          // NOLINT
  static Value reference(Handle h) {
    Value v;
    v.v_ = h;
    return v;
  }
  template <class R>
  static Value refs(const std::vector<R>& refs) {
    Array a;
    for (auto& r : refs) a.push_back(reference(r.handle()));
    return Value(std::move(a));
  }

  bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isInt() const { return std::holds_alternative<int>(v_); }
  bool isFloat() const { return std::holds_alternative<float>(v_); }
  bool isNumber() const { return isInt() || isFloat(); }
  // An int, or a float with no fraction inside the int range: what asInt() gives without loss.
  bool isWholeNumber() const;
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isReference() const { return std::holds_alternative<Handle>(v_); }
  bool isArray() const { return std::holds_alternative<Array>(v_); }

  bool asBool() const;
  int asInt() const;
  float asFloat() const;
  const std::string& asString() const;
  Handle asHandle() const;
  const Array& asArray() const;
  // The referenced object as T, or nullptr when it is gone or of another kind.
  template <class T>
  T* as() const {
    return isReference() ? dynamic_cast<T*>(resolveHandle(std::get<Handle>(v_))) : nullptr;
  }

  std::string describe() const;

 private:
  // A double past the float range becomes an infinity of its sign: the plain cast would be undefined.
  static float toFloat(double d) {
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    if (d > kMax) return std::numeric_limits<float>::infinity();
    if (d < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
  }
  std::variant<std::monostate, bool, int, float, std::string, Handle, Array> v_;
};

}  // namespace eng
