#pragma once
// Small text helpers shared by the engine and the game: concatenation of mixed values into one string,
// and numeric formats the game's texts use.
#include <sstream>
#include <string>
#include <string_view>

namespace eng {

template <class... Args>
std::string str(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

// Integer padded with zeros to at least `width` digits ("00" formats: 5 -> "05", 123 -> "123").
std::string zeroPad(long long value, int width);

// Fixed-point text with `decimals` digits after the point, rounded half away from zero.
std::string fixed(double value, int decimals);

// `s` with every control character made visible, so that it stays one line and cannot steer a terminal:
// "\n", "\r", "\t"; other C0 controls and DEL as "\x1b"; C1 controls as "\u009b"; a byte that is
// not part of valid UTF-8 as "\xff". Other text, UTF-8 included, is kept as it is (a backslash too).
std::string escapeControls(std::string_view s);

bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
std::string trim(std::string_view s);

// Whole text as a number (no trailing characters; finite for doubles). False when it is not one.
bool parseInteger(const std::string& s, long long& out);
bool parseNumber(const std::string& s, double& out);

// Offset of the first byte that does not belong to a well-formed UTF-8 sequence (overlong forms,
// surrogates and code points past U+10FFFF are malformed, as the JSON writer holds them); npos when the
// whole text is UTF-8.
size_t invalidUtf8At(std::string_view s);

}  // namespace eng
