/*
 * Finds assets by type and name, first in the cache and then as files in the folder of their
 * registered kind. Kinds are shared by all Assets objects, while each object has its own content
 * folder and cache.
 */
#include "engine/scene/Assets.h"

#include "engine/core/Str.h"

namespace eng {
namespace {
// Created on first use, so kinds can be registered during static initialisation in any order.
std::map<std::type_index, Assets::Kind>& kinds() {
  static std::map<std::type_index, Assets::Kind> k;
  return k;
}
// The name becomes part of a file path; separators and ".." would lead out of the kind's folder.
bool validName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}
}  // namespace

void Assets::registerKind(std::type_index type, Kind kind) {
  kinds()[type] = std::move(kind);
}

const Assets::Kind* Assets::kind(std::type_index type) {
  auto it = kinds().find(type);
  return it == kinds().end() ? nullptr : &it->second;
}

Assets::Assets(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

void Assets::add(std::type_index type, std::string name, std::shared_ptr<const void> asset) {
  cache_[{type, std::move(name)}] = std::move(asset);
}

// The cache comes first, so an asset put in by add() is found even without a registered kind or a
// valid file name. Failures are not cached, and the next call tries the file again.
std::shared_ptr<const void> Assets::get(std::type_index type, std::string_view name, std::string& error) {
  auto key = std::make_pair(type, std::string(name));
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const Kind* k = kind(type);
  if (!k) {
    error = "asset kind not available";
    return nullptr;
  }
  if (!validName(name)) {
    error = str("'", name, "' is not a valid ", k->name, " name");
    return nullptr;
  }
  std::filesystem::path file = contentDir_ / k->folder / (std::string(name) + k->extension);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    error = str("no ", k->name, " named '", name, "' (", k->folder, "/", name, k->extension, ")");
    return nullptr;
  }
  std::string why;
  auto asset = k->load(file, why);
  if (!asset) {
    error = str(k->name, " '", name, "' cannot be loaded: ", why);
    return nullptr;
  }
  cache_[key] = asset;
  return asset;
}

// Loads past the cache and keeps nothing. A kind without a folder is skipped.
std::vector<std::string> Assets::checkAll() {
  std::vector<std::string> problems;
  for (auto& [type, k] : kinds()) {
    std::filesystem::path dir = contentDir_ / k.folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.path().extension() == k.extension) files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the report stable.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      std::string why;
      if (!k.load(f, why)) problems.push_back(str(f.string(), ": ", why));
    }
  }
  return problems;
}

}  // namespace eng
