// Feeds arbitrary bytes to the reader of controls.json (the window's key bindings, in the player's data
// folder): whatever parses must write back to a file that parses to the same bindings.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/ControlBindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto bindings = client::ControlBindings::parse(text, error);
  if (!bindings) return 0;
  std::string again = bindings->toJson();
  auto round = client::ControlBindings::parse(again, error);
  if (!round || round->toJson() != again) std::abort();
  return 0;
}
