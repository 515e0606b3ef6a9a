// Feeds arbitrary bytes to the preference file parser; whatever parses must serialize back to a file that
// parses to the same values.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/platform/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto values = eng::PreferenceStore::parse(text, error);
  if (!values) return 0;
  std::string again = eng::PreferenceStore::serialize(*values);
  auto round = eng::PreferenceStore::parse(again, error);
  if (!round || *round != *values) std::abort();
  return 0;
}
