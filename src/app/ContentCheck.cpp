/*
 * Loads the scenes and templates of a content folder into a private world and gathers what is
 * wrong as lines of text, going on after a fault so that one run reports as much as it can. Each
 * file is staged, its models are checked, scenes also pass through the registered rules, and the
 * staged objects are then discarded. The scene names collected on the way feed the build order
 * check, which therefore has to follow the scene loop. An empty result means that no problem was
 * found.
 */
#include "app/ContentCheck.h"

#include <algorithm>
#include <set>

#include <unistd.h>

#include "app/LevelContentRules.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ModelData.h"
#include "engine/platform/Log.h"
#include "engine/platform/ads/AdSimConfig.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/GameRegistry.h"

namespace app {
namespace {
// Created on first use and kept for the whole process, so a rule can be added before any check has
// run.
std::vector<ContentCheck::SceneRule>& rules() {
  static std::vector<ContentCheck::SceneRule> r;
  return r;
}

// Every model a renderer names must exist and have the nodes it asks for. Models are read only here and
// by the window: a scene loads without opening one.
void checkModels(eng::World& world, const std::string& file, const std::vector<eng::SceneObject*>& roots,
                 std::vector<std::string>& problems) {
  // Walks depth first with a stack of its own. Roots and children are pushed in reverse so that
  // they pop in their listed order: for roots A and B, A and everything below it is reported
  // before B.
  std::vector<eng::SceneObject*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    eng::SceneObject* o = stack.back();
    stack.pop_back();
    for (auto* r : o->getComponents<eng::MeshRenderer>()) {
      if (r->model.empty()) continue;
      std::string error;
      // The asset comes back without its type, so the cast must name the same type as the typeid.
      // A null result leaves the reason in error, and the node names can't be checked without the
      // model.
      auto data = std::static_pointer_cast<const eng::ModelData>(
          world.assets().get(typeid(eng::ModelData), r->model, error));
      if (!data) {
        problems.push_back(eng::str(file, ": ", o->path(), ": MeshRenderer.model: ", error));
        continue;
      }
      // An empty node name asks for nothing and passes; a negative index means that the model
      // lacks the node.
      for (auto [field, node] :
           {std::pair<const char*, const std::string*>{"node", &r->node}, {"lodNode", &r->lodNode}})
        if (!node->empty() && data->findNode(*node) < 0)
          problems.push_back(eng::str(file, ": ", o->path(), ": MeshRenderer.", field, ": model '", r->model,
                                      "' (models/", r->model, ".glb) has no node '", *node, "'"));
    }
    const auto& kids = o->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->object());
  }
}

// What the game needs of the build order beyond every entry having a file: it starts at the first scene,
// the start-up scene; that scene's ad manager loads the next one, which the home buttons know by name as
// "MainMenu"; the level's next button reloads "GamePlay" by its place in the build order; and the level
// selection's back button loads "ModeSelection" by name.
void checkBuildOrder(const std::vector<std::string>& order, const std::set<std::string>& sceneFiles,
                     std::vector<std::string>& problems) {
  // Stops here so that an empty list gives one problem instead of also failing each check below.
  if (order.empty()) {
    problems.push_back(
        "build.json: lists no scenes (the game starts at the first, the start-up scene, then \"MainMenu\")");
    return;
  }
  std::set<std::string> seen;
  for (auto& s : order) {
    // The name becomes part of a file path, so one that could lead out of the scenes folder is
    // refused before its file is looked up.
    if (s.empty() || s.find('/') != std::string::npos || s.find("..") != std::string::npos)
      problems.push_back(eng::str("build.json: '", s, "' is not a scene name"));
    else if (!sceneFiles.count(s))
      problems.push_back(eng::str("build.json: scene '", s, "' has no file scenes/", s, ".json"));
    // Independent of the test above: a scene listed twice without a file gives two missing-file
    // lines and one duplicate line.
    if (!seen.insert(s).second)
      problems.push_back(eng::str("build.json: scene '", s,
                                  "' is listed twice (loads by build index never reach the second)"));
  }
  if (order.size() < 2 || order[1] != "MainMenu")
    problems.push_back(
        eng::str("build.json: the second scene must be \"MainMenu\" (the start-up scene loads the "
                 "next one in build order)",
                 order.size() < 2 ? std::string() : eng::str(", not '", order[1], "'")));
  if (!seen.count("GamePlay"))
    problems.push_back(
        "build.json: \"GamePlay\" is missing (the level's next button reloads it by its build index)");
  // Looked up among the files, not in the build order, because a load by name is what needs it.
  if (!sceneFiles.count("ModeSelection"))
    problems.push_back("scenes/ModeSelection.json: missing (the level selection loads it by name)");
}

// A missing folder gives an empty list. Directory iteration has no fixed order, so sorting keeps
// the report the same from run to run.
std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return out;
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

void ContentCheck::addSceneRule(SceneRule rule) {
  rules().push_back(std::move(rule));
}

// Either count pointer may be null. When contentDir is not a folder, the counts are left
// unwritten.
std::vector<std::string> ContentCheck::run(const std::filesystem::path& contentDir, int* scenesChecked,
                                           int* templatesChecked) {
  std::vector<std::string> problems;
  std::error_code ec;
  if (!std::filesystem::is_directory(contentDir, ec)) {
    problems.push_back(eng::str(contentDir.string(), ": not a content folder"));
    return problems;
  }
  game::registerGameTypes();
  LevelContentRules::install();
  // A world of its own with a throwaway data folder: checking never touches the player's store.
  std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / eng::str("curbside-check-", ::getpid());
  {
    // The enclosing braces end the world's life before its data folder is removed below.
    eng::WorldConfig config;
    config.contentDir = contentDir;
    config.dataDir = scratch;
    eng::World world(config);
    std::vector<std::string> orderProblems = world.scenes().readBuildOrder();
    for (auto& p : orderProblems) problems.push_back(p);
    bool hasOrder = std::filesystem::exists(contentDir / "build.json");
    if (!hasOrder) problems.push_back("build.json: missing (it lists the scenes in build order)");
    std::set<std::string> sceneNames;
    int scenes = 0;
    for (auto& file : jsonFiles(contentDir / "scenes")) {
      ++scenes;
      std::string name = file.stem().string();
      // Recorded before staging, so a scene that exists but fails to load is not also reported as
      // having no file.
      sceneNames.insert(name);
      auto result = eng::SceneLoader::stageFile(world, file, eng::str("scenes/", name, ".json"));
      for (auto& e : result.errors) problems.push_back(e);
      if (result.ok()) {
        checkModels(world, eng::str("scenes/", name, ".json"), result.roots, problems);
        for (auto& rule : rules())
          for (auto& p : rule(world, name, result.roots)) problems.push_back(p);
        world.discardStaged(result.roots);
      }
    }
    // A build order that did not read at all is one problem already, not a list of missing scenes.
    if (hasOrder && (orderProblems.empty() || !world.scenes().buildOrder().empty()))
      checkBuildOrder(world.scenes().buildOrder(), sceneNames, problems);
    int templates = 0;
    for (auto& file : jsonFiles(contentDir / "templates")) {
      ++templates;
      // Wraps the template in a scene of one object, so that it passes through the scene loader:
      // Adsmanager.json is staged as an object whose "template" is "Adsmanager".
      nlohmann::json doc = {{"objects", nlohmann::json::array({{{"template", file.stem().string()}}})}};
      auto result = eng::SceneLoader::stageJson(world, doc, eng::str("templates/", file.filename().string()));
      for (auto& e : result.errors) problems.push_back(e);
      if (result.ok()) {
        checkModels(world, eng::str("templates/", file.filename().string()), result.roots, problems);
        world.discardStaged(result.roots);
      }
    }
    for (auto& p : world.assets().checkAll()) problems.push_back(p);
    if (std::filesystem::exists(contentDir / "ads-sim.json"))
      eng::AdSimConfig::load(contentDir / "ads-sim.json", "ads-sim.json", problems);
    if (scenesChecked) *scenesChecked = scenes;
    if (templatesChecked) *templatesChecked = templates;
  }
  // The error code overload keeps a failed removal from throwing, so the gathered problems are
  // still returned.
  std::filesystem::remove_all(scratch, ec);
  return problems;
}

}  // namespace app
