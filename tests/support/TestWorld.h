#pragma once
// A headless world for tests: a scene from a file, a build-order name or an inline JSON string; a fixed
// seed; a temporary data folder; frames of 1/60 s; the log captured instead of printed (and shown when the
// test fails).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace test {

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  // Writes `text` to a file below the folder (creating folders on the way).
  void write(const std::string& relative, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

struct WorldOptions {
  uint64_t seed = 1;
  std::filesystem::path contentDir;  // empty: the game's content folder
  std::filesystem::path dataDir;     // empty: a fresh temporary folder
  bool editorMode = false;
  bool headless = true;  // false: as in a window, with motion that is only for the eye
};

inline WorldOptions withContent(std::filesystem::path dir) {
  WorldOptions o;
  o.contentDir = std::move(dir);
  return o;
}

class TestWorld {
 public:
  explicit TestWorld(WorldOptions options = {});
  ~TestWorld();

  eng::World& world() { return *world_; }
  eng::World* operator->() { return world_.get(); }

  // Loads an inline scene ({"objects": [...]}); fails the test when it does not load.
  void load(std::string_view sceneJson, const std::string& name = "Test");
  // Loads content/scenes/NAME.json; returns false when it does not load.
  bool loadScene(const std::string& name);

  void frames(int n);
  void seconds(double s);  // round(s * 60) frames
  // Steps until `done` holds or `maxSeconds` of frames have run; returns whether it held.
  bool stepUntil(const std::function<bool()>& done, double maxSeconds);

  eng::SceneObject& object(std::string_view path);  // "/A/B"; fails the test when missing
  eng::SceneObject* find(std::string_view path);
  template <class T>
  T& get(std::string_view path) {
    T* c = object(path).getComponent<T>();
    if (!c) failMissing(path, typeid(T).name());
    return *c;
  }

  void press(eng::Key k) { world_->input().press(k); }

  const std::vector<std::string>& log() const { return log_; }
  bool logged(std::string_view text) const;
  int countLogged(std::string_view text) const;
  std::vector<std::string> errors() const;  // lines starting with "error: "
  void clearLog() { log_.clear(); }

  eng::PreferenceStore& prefs() { return world_->prefs(); }
  const std::filesystem::path& dataDir() const { return dataDir_; }

 private:
  [[noreturn]] void failMissing(std::string_view path, const char* what);

  std::unique_ptr<TempDir> tempData_;
  std::filesystem::path dataDir_;
  std::unique_ptr<eng::World> world_;
  std::vector<std::string> log_;
  int sink_ = 0;
};

}  // namespace test
