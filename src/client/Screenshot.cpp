/*
 * Reads the framebuffer back through the current GL context, turns it into a top-down opaque image
 * in memory and hands that to stb_image_write.
 */
#include "client/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>
#include <vector>

namespace client {

bool Screenshot::save(const std::filesystem::path& file, int width, int height, std::string& error) {
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<unsigned char> pixels(stride * static_cast<size_t>(height));
  // Rows arrive unpadded, matching stride; the setting stays in the GL context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows run bottom-up; a picture's top-down.
  std::vector<unsigned char> row(stride);
  // Swaps rows inward from both ends; with height 5, rows 0 and 4, then 1 and 3, while row 2 stays
  // put.
  for (int y = 0; y < height / 2; ++y) {
    unsigned char* a = pixels.data() + static_cast<size_t>(y) * stride;
    unsigned char* b = pixels.data() + static_cast<size_t>(height - 1 - y) * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
  // The window has no use for transparency: make every pixel opaque.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // A failure to create the folder is not reported here; it shows up as the failed write below.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), static_cast<int>(stride))) {
    error = file.string() + ": cannot write the screenshot";
    return false;
  }
  return true;
}

}  // namespace client
