/*
 * Lays out a scene as text with line breaks chosen by measured width. The top level goes field by
 * field: the "objects" list runs through a pair of functions that call each other for nested
 * children, and other fields go to a wrapper that breaks a value only when it is too long. Single
 * values end in the one-line writer, which rounds floating-point numbers.
 */
#include "JsonLayout.h"

#include <cmath>
#include <cstdio>

namespace citybuilder {
namespace {

std::string key(const std::string& k) {
  return Json(k).dump() + ": ";
}

// A value on one line if it fits, else one element (or field) per line under `pad`.
std::string wrapped(const Json& j, const std::string& pad) {
  std::string one = JsonLayout::flat(j);
  // Scalars and empty containers are returned even when too long, since there is nothing to break;
  // this also ends the recursion.
  if (one.size() + pad.size() <= JsonLayout::kWidth || !(j.is_array() || j.is_object()) || j.empty())
    return one;
  std::string inner = pad + " ";
  std::string s = j.is_array() ? "[" : "{";
  bool first = true;
  if (j.is_array()) {
    // Short elements share a line; long ones get their own.
    std::string lineSoFar;
    for (const auto& e : j) {
      std::string v = wrapped(e, inner);
      if (first) {
        s += v;
        // `lineSoFar` is never output. It copies the text of the current line so that the next
        // element can be measured against kWidth.
        lineSoFar = pad + "[" + v;
      } else if (v.find('\n') == std::string::npos &&
                 lineSoFar.size() + 2 + v.size() + 2 <= JsonLayout::kWidth &&
                 lineSoFar.find('\n') == std::string::npos &&
                 (e.is_number() || e.is_string() || (e.is_array() && e.size() <= 4))) {
        s += ", " + v;
        lineSoFar += ", " + v;
      } else {
        s += ",\n" + inner + v;
        lineSoFar = inner + v;
      }
      first = false;
    }
    return s + "]";
  }
  for (const auto& [k, v] : j.items()) {
    s += first ? "" : ",\n" + inner;
    first = false;
    // The 4 counts the two quotes, the colon and the space: the value of "name" starts 8 columns
    // in, and its own continuation lines align there.
    s += key(k) + wrapped(v, inner + std::string(k.size() + 4, ' '));
  }
  return s + "}";
}

void object(std::string& out, const Json& o, const std::string& pad);

void objects(std::string& out, const Json& list, const std::string& pad) {
  out += "[";
  for (size_t i = 0; i < list.size(); ++i) {
    out += i ? ",\n" : "\n";
    object(out, list[i], pad);
  }
  out += "]";
}

void object(std::string& out, const Json& o, const std::string& pad) {
  out += pad + "{";
  bool first = true;
  std::string head;
  for (const auto& [k, v] : o.items()) {
    // These two are held back so that they come after the plain fields, wherever they stand in the
    // document.
    if (k == "components" || k == "children") continue;
    std::string part = key(k) + JsonLayout::flat(v);
    // The 4 leaves room for the brace or space in front, the ", " between fields and a comma at
    // the end.
    if (!first && pad.size() + head.size() + part.size() + 4 > JsonLayout::kWidth) {
      out += head + ",\n" + pad + " ";
      head.clear();
    } else if (!first) {
      head += ", ";
    }
    head += part;
    first = false;
  }
  out += head;
  if (o.contains("components")) {
    out += ",\n" + pad + " \"components\": [";
    const Json& cs = o["components"];
    for (size_t i = 0; i < cs.size(); ++i)
      out += (i ? ",\n" : "\n") + pad + "   " + wrapped(cs[i], pad + "   ");
    out += "]";
  }
  if (o.contains("children")) {
    out += ",\n" + pad + " \"children\": ";
    objects(out, o["children"], pad + "  ");
  }
  out += "}";
}

}  // namespace

std::string JsonLayout::number(double v) {
  double r = std::round(v * 1000.0) / 1000.0;
  // Catches negative zero too: -0.0004 rounds to -0.0, which compares equal to 0.
  if (r == 0.0) return "0";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", r);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  // 2.5 goes "2.500" to "2.5"; 3 goes "3.000" to "3." and loses the point here. The point stops
  // the zero trimming, so 100 keeps its own zeros.
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string JsonLayout::flat(const Json& j) {
  // Integers skip the rounding and are written by dump() below, which also quotes and escapes
  // strings.
  if (j.is_number_float()) return number(j.get<double>());
  if (j.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + flat(j[i]);
    return s + "]";
  }
  if (j.is_object()) {
    std::string s = "{";
    bool first = true;
    for (const auto& [k, v] : j.items()) {
      s += (first ? "" : ", ") + key(k) + flat(v);
      first = false;
    }
    return s + "}";
  }
  return j.dump();
}

std::string JsonLayout::scene(const Json& doc, const std::string& header) {
  std::string out = header + "{\n";
  bool first = true;
  for (const auto& [k, v] : doc.items()) {
    out += first ? "" : ",\n";
    first = false;
    out += " " + key(k);
    if (k == "objects") {
      objects(out, v, "  ");
    } else {
      out += wrapped(v, "  ");
    }
  }
  return out + "\n}\n";
}

}  // namespace citybuilder
