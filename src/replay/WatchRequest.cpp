/*
 * Keeps one requested file; a later ask() replaces it.
 */
#include "replay/WatchRequest.h"

namespace replay {
namespace {
std::optional<std::filesystem::path> gAsked;
}

void WatchRequest::ask(std::filesystem::path file) {
  gAsked = std::move(file);
}

std::optional<std::filesystem::path> WatchRequest::take() {
  auto file = std::move(gAsked);
  // A moved-from optional still holds a value, so without this pending() would stay true.
  gAsked.reset();
  return file;
}

bool WatchRequest::pending() {
  return gAsked.has_value();
}

}  // namespace replay
