/*
 * Implements the checked reads of Value and its text form for messages. Each as...() accessor
 * returns the stored alternative or throws std::invalid_argument quoting describe(). Conversion
 * happens only between int and float; fitsInt() guards the float to int direction for both
 * isWholeNumber() and asInt().
 */
#include "engine/core/Value.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"

namespace eng {

bool Value::asBool() const {
  if (isBool()) return std::get<bool>(v_);
  throw std::invalid_argument(str("expected true or false, got ", describe()));
}

namespace {
// Floats in [-2^31, 2^31) truncate to an int; anything past that (or infinite) has no int, and casting
// it would be undefined.
bool fitsInt(float f) {
  // The upper bound is exclusive because 2147483647 has no exact float; the nearest is 2147483648,
  // one too many for an int. NaN fails both comparisons and so never fits.
  return f >= -2147483648.0f && f < 2147483648.0f;
}
}  // namespace

bool Value::isWholeNumber() const {
  if (isInt()) return true;
  if (!isFloat()) return false;
  float f = std::get<float>(v_);
  return fitsInt(f) && f == std::trunc(f);
}

int Value::asInt() const {
  if (isInt()) return std::get<int>(v_);
  if (isFloat() && fitsInt(std::get<float>(v_))) return static_cast<int>(std::get<float>(v_));
  if (isFloat())
    throw std::invalid_argument(str("number ", describe(), " is out of range for a whole number"));
  throw std::invalid_argument(str("expected a whole number, got ", describe()));
}
float Value::asFloat() const {
  if (isFloat()) return std::get<float>(v_);
  // Ints beyond 2^24 may round: 16777217 becomes 16777216.
  if (isInt()) return static_cast<float>(std::get<int>(v_));
  throw std::invalid_argument(str("expected a number, got ", describe()));
}
const std::string& Value::asString() const {
  if (isString()) return std::get<std::string>(v_);
  throw std::invalid_argument(str("expected a text, got ", describe()));
}
Handle Value::asHandle() const {
  if (isReference()) return std::get<Handle>(v_);
  throw std::invalid_argument(str("expected a reference, got ", describe()));
}
const Value::Array& Value::asArray() const {
  if (isArray()) return std::get<Array>(v_);
  throw std::invalid_argument(str("expected an array, got ", describe()));
}

std::string Value::describe() const {
  if (isNone()) return "nothing";
  if (isBool()) return std::get<bool>(v_) ? "true" : "false";
  if (isInt()) return std::to_string(std::get<int>(v_));
  if (isFloat()) return str(std::get<float>(v_));
  if (isString()) return "\"" + std::get<std::string>(v_) + "\"";
  if (isReference()) {
    // A stale handle resolves to null, both casts then yield null, and the text falls through to
    // "a destroyed object".
    EngineObject* o = resolveHandle(std::get<Handle>(v_));
    if (auto* so = dynamic_cast<SceneObject*>(o)) return so->path();
    if (auto* c = dynamic_cast<Component*>(o)) return c->typeName() + " on " + c->object().path();
    return "a destroyed object";
  }
  std::string s = "[";
  // A size above 1 means something already follows the bracket, so 1 and 2 give "[1, 2]" and an
  // empty array "[]".
  for (auto& v : std::get<Array>(v_)) s += (s.size() > 1 ? ", " : "") + v.describe();
  return s + "]";
}

}  // namespace eng
