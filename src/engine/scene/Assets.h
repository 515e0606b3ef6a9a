#pragma once
// The asset registry: assets are found by name in the content folder, one folder per kind
// (audio/NAME.wav, clips/NAME.json, animators/NAME.json, materials/NAME.json ...), loaded once and shared.
// Engine services register the kinds they provide.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace eng {

class Assets {
 public:
  struct Kind {
    std::string name;       // "audio clip"
    std::string folder;     // "audio"
    std::string extension;  // ".wav"
    // Loads one file; on failure returns null and sets `error`.
    std::function<std::shared_ptr<const void>(const std::filesystem::path& file, std::string& error)> load;
  };
  static void registerKind(std::type_index type, Kind kind);
  static const Kind* kind(std::type_index type);

  explicit Assets(std::filesystem::path contentDir);
  const std::filesystem::path& contentDir() const { return contentDir_; }

  std::shared_ptr<const void> get(std::type_index type, std::string_view name, std::string& error);
  template <class A>
  std::shared_ptr<const A> get(std::string_view name) {
    std::string error;
    return std::static_pointer_cast<const A>(get(typeid(A), name, error));
  }
  // Adds an asset that has no file (tests, generated assets).
  void add(std::type_index type, std::string name, std::shared_ptr<const void> asset);
  // Loads every file of every registered kind; returns "file: what is wrong" lines.
  std::vector<std::string> checkAll();

 private:
  std::filesystem::path contentDir_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
};

}  // namespace eng
