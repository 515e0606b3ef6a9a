/*
 * Replaces the live scene with one read from a file or from JSON, and adds template objects to it.
 * A request waits in a single pending slot, where a later request overwrites an earlier one, until
 * completePending finds that its frame has come. Both sources are staged first and then swapped in
 * through one shared step, so the current scene is unloaded only after staging has reported no
 * errors.
 */
#include "engine/scene/SceneManager.h"

#include <fstream>
#include <sstream>

#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"

namespace eng {

SceneManager::SceneManager(World& world) : world_(world) {
  for (auto& problem : readBuildOrder()) Log::error(problem);
}

std::vector<std::string> SceneManager::readBuildOrder() {
  std::vector<std::string> problems;
  // The old list goes first, so a missing or malformed file leaves the build order empty.
  buildOrder_.clear();
  std::filesystem::path file = world_.assets().contentDir() / "build.json";
  std::ifstream in(file);
  if (!in) return problems;  // a content folder without scenes (tests)
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json doc;
  std::string error;
  if (!SceneLoader::parse(ss.str(), doc, error)) {
    problems.push_back(str("build.json: ", error));
    return problems;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    problems.push_back("build.json: expected {\"scenes\": [\"StartUp\", \"MainMenu\", ...]}");
    return problems;
  }
  for (auto& s : doc["scenes"]) {
    if (!s.is_string()) {
      problems.push_back("build.json: scenes: every entry must be a scene name");
      // A skipped entry takes no index: in ["A", 5, "B"], B gets index 1.
      continue;
    }
    buildOrder_.push_back(s.get<std::string>());
  }
  return problems;
}

int SceneManager::indexOf(std::string_view name) const {
  for (size_t i = 0; i < buildOrder_.size(); ++i)
    if (buildOrder_[i] == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::load(std::string_view name) {
  pending_ = true;
  pendingName_ = std::string(name);
  // A load requested in frame 10 is due from frame 11; loadAsync makes that 12.
  pendingFrame_ = world_.frameCount() + 1;
}

void SceneManager::loadAsync(std::string_view name) {
  pending_ = true;
  pendingName_ = std::string(name);
  pendingFrame_ = world_.frameCount() + 2;
}

void SceneManager::load(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
    Log::warning(str("no scene at build index ", buildIndex, "; staying in ", activeName_));
    return;
  }
  load(buildOrder_[buildIndex]);
}

void SceneManager::completePending() {
  if (!pending_ || world_.frameCount() < pendingFrame_) return;
  // Cleared before the attempt, so a load that fails is not tried again every frame.
  pending_ = false;
  perform(pendingName_);
}

bool SceneManager::loadNow(std::string_view name) {
  // Drops a request still waiting, which would otherwise replace this scene at a later frame.
  pending_ = false;
  return perform(std::string(name));
}

bool SceneManager::perform(const std::string& name) {
  // The name becomes part of a file path, so an empty name, '/' and ".." are refused before the
  // disk is consulted.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    Log::error(str("cannot load scene '", name, "': not a scene name"));
    return false;
  }
  std::filesystem::path file = world_.assets().contentDir() / "scenes" / (name + ".json");
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    Log::error(str("cannot load scene '", name, "': there is no scenes/", name, ".json"));
    return false;
  }
  auto result = SceneLoader::stageFile(world_, file, str("scenes/", name, ".json"));
  if (!result.ok()) {
    for (auto& e : result.errors) Log::error(e);
    Log::error(str("scene ", name, " was not loaded",
                   activeName_.empty() ? std::string() : str("; staying in ", activeName_)));
    return false;
  }
  return goLiveWith(std::move(result.roots), result.settings, name);
}

bool SceneManager::loadJson(const nlohmann::json& doc, const std::string& name) {
  auto result = SceneLoader::stageJson(world_, doc, name);
  if (!result.ok()) {
    for (auto& e : result.errors) Log::error(e);
    return false;
  }
  return goLiveWith(std::move(result.roots), result.settings, name);
}

bool SceneManager::goLiveWith(std::vector<SceneObject*> roots, const nlohmann::json& settings,
                              const std::string& name) {
  world_.unloadScene();
  // Name and settings change before goLive and the notification, so whatever those run already
  // reads the new scene's values.
  activeName_ = name;
  settings_ = settings;
  world_.goLive(roots);
  world_.notifySceneLoaded();
  Log::info(str("scene loaded: ", name));
  return true;
}

SceneObject* SceneManager::instantiate(std::string_view templateName) {
  // Wrapping the name as {"objects": [{"template": NAME}]} sends it through the same staging
  // checks as a scene. Nothing is unloaded, and activeName_ and settings_ stay as they are.
  nlohmann::json doc = {{"objects", nlohmann::json::array({{{"template", std::string(templateName)}}})}};
  auto result = SceneLoader::stageJson(world_, doc, str("instantiate(\"", templateName, "\")"));
  if (!result.ok()) {
    for (auto& e : result.errors) Log::error(e);
    return nullptr;
  }
  world_.goLive(result.roots);
  return result.roots.empty() ? nullptr : result.roots.front();
}

}  // namespace eng
