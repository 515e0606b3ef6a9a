/*
 * Formats, escapes, trims and parses text, keeping no state between calls. The rules for
 * well-formed UTF-8 stand here twice: utf8Sequence serves escapeControls, which carries on past a
 * bad byte, while invalidUtf8At stops at the first one. Both accept the same sequences, so a
 * change to one belongs in the other too.
 */
#include "engine/core/Str.h"

#include <cmath>
#include <cstdio>

namespace eng {

// The sign does not count towards the width: -5 at width 2 gives "-05".
std::string zeroPad(long long value, int width) {
  bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string fixed(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  // Rounded before printing because snprintf applies its own rule to ties: 0.125 with 2 decimals
  // becomes 12.5, then 13, and prints as "0.13".
  double rounded = std::round(value * scale) / scale;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  return buf;
}

namespace {

// Length of the well-formed UTF-8 sequence at s[i] (a lead byte of 0xc2 or more), or 0 when it is not
// one: no overlong forms, no surrogates, nothing past U+10FFFF.
size_t utf8Sequence(std::string_view s, size_t i) {
  // Reads past the end give 0, which is below every continuation range, so a sequence cut off by
  // the end of the text is rejected without a length check.
  auto byte = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  const unsigned lead = byte(0);
  size_t n = 0;
  unsigned lo = 0x80, hi = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    n = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    n = 3;
    if (lead == 0xe0) lo = 0xa0;
    if (lead == 0xed) hi = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    n = 4;
    if (lead == 0xf0) lo = 0x90;
    if (lead == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  if (byte(1) < lo || byte(1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (byte(k) < 0x80 || byte(k) > 0xbf) return 0;
  return n;
}

void appendHex(std::string& out, const char* prefix, unsigned value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += prefix;
  out += kDigits[(value >> 4) & 0xf];
  out += kDigits[value & 0xf];
}

}  // namespace

std::string escapeControls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c == '\n') {
        out += "\\n";
      } else if (c == '\r') {
        out += "\\r";
      } else if (c == '\t') {
        out += "\\t";
      } else if (c < 0x20 || c == 0x7f) {
        appendHex(out, "\\x", c);
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    const size_t n = utf8Sequence(s, i);
    // Only the one bad byte is consumed, so valid text right after it survives: ff 41 becomes
    // "\xffA".
    if (n == 0) {
      appendHex(out, "\\x", c);
      ++i;
      continue;
    }
    const auto second = static_cast<unsigned char>(s[i + 1]);
    // After a c2 lead the code point equals the second byte (c2 9b is U+009B), so that byte
    // supplies the last two hex digits.
    if (c == 0xc2 && second < 0xa0) {
      appendHex(out, "\\u00", second);  // U+0080..U+009F: the C1 controls (U+009B starts a terminal command)
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  return out;
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  // The size test must come first: with a longer suffix the subtraction would wrap around.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Empty or out-of-range text makes stoll throw and leaves `out` alone, but "12x" returns false
// with `out` already set to 12. Leading blanks pass, trailing ones do not.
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
    // stod also accepts "inf" and "nan"; the finite test turns them down.
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

size_t invalidUtf8At(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The lead byte fixes the length and the range allowed for the second byte (RFC 3629, table 3-7 of
    // the Unicode standard): this is what rules out overlong forms, surrogates and values past U+10FFFF.
    size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    if (i + length > s.size()) return i;
    for (size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      // Reports the lead byte's offset, not that of the byte that failed.
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

}  // namespace eng
