/*
 * Loads a picture on its first request, uploads it as a GL texture and serves later requests from
 * the map. A failed load is cached as well, as an entry whose id stays 0, so each name touches the
 * disk once. The destructor also calls GL, so the context must outlive the cache.
 */
#include "client/TextureCache.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include "engine/core/Str.h"
#include "engine/platform/Log.h"

namespace client {

TextureCache::~TextureCache() {
  for (auto& [name, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
}

const TextureCache::Texture& TextureCache::get(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  // Inserted before loading, so the early return below leaves a zero entry as the record of the
  // failure.
  Texture& t = textures_[name];
  const std::filesystem::path file = dir_ / (name + ".png");
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    eng::Log::warning(eng::str(file.string(), ": cannot read the picture (", stbi_failure_reason(),
                               "); drawing the image's colour instead"));
    return t;
  }
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  stbi_image_free(pixels);
  t.width = w;
  t.height = h;
  return t;
}

}  // namespace client
