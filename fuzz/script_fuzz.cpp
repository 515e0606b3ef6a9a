// Feeds arbitrary bytes to the runner's script parser: a script either parses or is refused with a line
// naming where; it never crashes, throws or aborts.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = app::Script::parse(text, "fuzz.script", error);
  (void)script;
  return 0;
}
