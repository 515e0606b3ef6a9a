// Feeds arbitrary bytes to the replay reader as a file's payload, sealed with a valid header and checksum
// (random bytes would almost never get past the checksum); whatever reads must write back to bytes that
// read to the same bytes again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "replay/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint64_t kContent = 42;
  std::vector<uint8_t> file = {'C', 'U', 'R', 'B', 'R', 'P', 'L', 'Y'};
  auto put = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(replay::kFileVersion, 2);
  put(kContent, 8);
  put(size, 4);
  file.insert(file.end(), data, data + size);
  put(replay::crc32(file.data(), file.size()), 4);
  std::string error;
  auto read = replay::decode(file, kContent, error);
  if (!read) return 0;
  const std::vector<uint8_t> again = replay::encode(*read);
  auto round = replay::decode(again, kContent, error);
  if (!round || replay::encode(*round) != again) std::abort();
  return 0;
}
