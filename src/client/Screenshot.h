#pragma once
// Screenshot: the window's pixels as a PNG file.
#include <filesystem>
#include <string>

namespace client {

class Screenshot {
 public:
  // Reads the current framebuffer (width x height) and writes it to `file`, top row first. Returns false
  // with the reason when the file cannot be written.
  static bool save(const std::filesystem::path& file, int width, int height, std::string& error);
};

}  // namespace client
