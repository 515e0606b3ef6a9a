#pragma once
// The scene manager: the build order (content/build.json), loading by name or build index, and object
// templates. A load replaces every root object that is not kept across loads. It completes at step 2 of
// the next frame (an asynchronous load one frame later still); a scene that fails its checks is not loaded
// and the current one stays, with every problem logged.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class World;
class SceneObject;

class SceneManager {
 public:
  explicit SceneManager(World& world);

  const std::vector<std::string>& buildOrder() const { return buildOrder_; }
  int indexOf(std::string_view name) const;  // -1 when not in the build order
  const std::string& activeName() const { return activeName_; }
  int activeIndex() const { return indexOf(activeName_); }
  const nlohmann::json& settings() const { return settings_; }

  void load(std::string_view name);
  void load(int buildIndex);
  void loadAsync(std::string_view name);
  // Loads at once, outside the frame loop (start-up, tests). Returns false and logs when it fails.
  bool loadNow(std::string_view name);
  // Loads a scene given as JSON (tests, tools); `name` becomes the active scene's name.
  bool loadJson(const nlohmann::json& doc, const std::string& name);
  bool hasPendingLoad() const { return pending_; }
  const std::string& pendingName() const { return pendingName_; }
  // The frame whose step 2 completes the pending load.
  unsigned long long pendingFrame() const { return pendingFrame_; }

  // Step 2 of the frame: completes a requested load that is due.
  void completePending();
  SceneObject* instantiate(std::string_view templateName);

  // Reads build.json again (after the content folder changed). Returns problems, if any.
  std::vector<std::string> readBuildOrder();

 private:
  bool perform(const std::string& name);
  bool goLiveWith(std::vector<SceneObject*> roots, const nlohmann::json& settings, const std::string& name);

  World& world_;
  std::vector<std::string> buildOrder_;
  std::string activeName_;
  nlohmann::json settings_ = nlohmann::json::object();
  bool pending_ = false;
  std::string pendingName_;
  unsigned long long pendingFrame_ = 0;
};

}  // namespace eng
