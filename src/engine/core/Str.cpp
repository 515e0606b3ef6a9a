/*
 * Formats numbers as text, trims and compares string ends, and parses whole strings into numbers,
 * reporting a parse failure as false instead of throwing.
 */
#include "engine/core/Str.h"

#include <cmath>
#include <cstdio>

namespace eng {

std::string zeroPad(long long value, int width) {
  bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  // The width counts digits, not the sign: -5 at width 2 gives "-05".
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string fixed(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  // Rounding first settles exact halves, which printf may round to even: 2.5 with no decimals
  // gives "3".
  double rounded = std::round(value * scale) / scale;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  return buf;
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Text with a numeric start such as "12x" returns false yet leaves 12 in out; empty or
// out-of-range text makes stoll throw, and out keeps its old value.
bool parseInteger(const std::string& s, long long& out) {
  try {
    size_t used = 0;
    out = std::stoll(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

bool parseNumber(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

}  // namespace eng
