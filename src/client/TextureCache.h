#pragma once
// TextureCache: the pictures of image widgets, content/textures/NAME.png, read with stb_image and kept as
// GL textures for the run. A picture that is missing or unreadable is reported once and drawn as its
// widget's plain colour.
#include <filesystem>
#include <map>
#include <string>

namespace client {

class TextureCache {
 public:
  struct Texture {
    unsigned int id = 0;  // GL texture name; 0 when the picture could not be read
    int width = 0, height = 0;
  };

  explicit TextureCache(std::filesystem::path contentDir) : dir_(std::move(contentDir) / "textures") {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Needs a current GL context.
  const Texture& get(const std::string& name);

 private:
  std::filesystem::path dir_;
  std::map<std::string, Texture, std::less<>> textures_;
};

}  // namespace client
