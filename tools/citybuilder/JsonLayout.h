#pragma once
// JsonLayout: writes a scene document the same way every time, readable in a diff: one scene object per
// few lines (its name, tag and pose on the first), one component per line (a long one a field per line),
// numbers rounded to millimetres.
#include <string>

#include <nlohmann/json.hpp>

namespace citybuilder {

using Json = nlohmann::ordered_json;

class JsonLayout {
 public:
  static constexpr size_t kWidth = 110;

  // A whole scene file ({"settings": ..., "objects": [...]}) after `header` (comment lines).
  static std::string scene(const Json& doc, const std::string& header);
  // One value on one line.
  static std::string flat(const Json& j);
  // A number as written: at most three decimals, no trailing zeros, never "-0".
  static std::string number(double v);
};

}  // namespace citybuilder
