#pragma once
// A headless world around the game's own "Adsmanager" template: a content folder holding that template
// with some of the manager's settings changed, a start-up scene that places it, a scene after it in build
// order, and the ad networks' behaviour for the case at hand. The simulated networks answer after their
// load delays (1 s unless the case says otherwise), so a test lets start-up run, then calls the manager
// and reads what the networks were asked.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

namespace adstest {

using json = nlohmann::json;

struct AdSetup {
  json manager = json::object();  // AdsManager settings that differ from the template
  json sim = json::object();      // ads-sim.json ({"audience": {"interstitial": {"fill": 0}}} ...)
  bool editorMode = false;        // off the device
  int consent = -2;               // "GDPRPolicy" before the run; -2: not stored yet (a first run)
  bool withTemplate = true;
  json startUpObjects = json::array({{{"template", "Adsmanager"}}});
  std::vector<std::string> gameScenes;  // the game's own scenes to add after "Next", in build order
};

inline json readJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return json::parse(ss.str(), nullptr, true, true);
}

// The real template with `overrides` merged into its AdsManager component.
inline json patchedTemplate(const json& overrides) {
  json doc = readJson(std::filesystem::path(CURBSIDE_CONTENT_DIR) / "templates" / "Adsmanager.json");
  for (auto& component : doc["objects"][0]["components"])
    if (component["type"] == "AdsManager")
      for (auto& [key, value] : overrides.items()) component[key] = value;
  return doc;
}

class AdsWorld {
 public:
  explicit AdsWorld(const AdSetup& setup = {}) : setup_(setup), w(options(content_, setup)) {
    if (setup.consent != -2) w.prefs().setInt("GDPRPolicy", setup.consent);
  }

  // Loads the start-up scene (the manager wakes now and starts in the next frame).
  void startUp() { ASSERT_TRUE(w.loadScene("StartUp")); }
  // Start-up, then long enough for every first load to have answered.
  void settle(double seconds = 2.0) {
    startUp();
    w.seconds(seconds);
  }

  game::AdsManager& manager() { return *game::AdsManager::Instance; }
  eng::AdSimulation& sim() { return w->system<eng::AdSimulation>(); }
  std::string scene() { return w->scenes().activeName(); }

  // "network action format [result=...] [npa=...]" of each record since the last clear, for the actions
  // given (all when empty).
  std::vector<std::string> calls(std::vector<std::string> actions = {}) {
    std::vector<std::string> out;
    for (auto& r : sim().records()) {
      if (!actions.empty() && std::find(actions.begin(), actions.end(), r.action) == actions.end()) continue;
      std::string s = r.network + " " + r.action;
      if (!r.format.empty()) s += " " + r.format;
      for (const char* key : {"result", "npa", "consent", "gdpr", "ccpa", "position"})
        if (!r.detail(key).empty()) s += " " + std::string(key) + "=" + r.detail(key);
      out.push_back(s);
    }
    return out;
  }
  // The show, load and cache requests: what a chain of interstitials or rewarded checks did.
  std::vector<std::string> requests() { return calls({"show", "load", "cache"}); }
  bool called(const std::string& summary) {
    auto all = calls();
    return std::find(all.begin(), all.end(), summary) != all.end();
  }
  void clear() {
    sim().clearRecords();
    w.clearLog();
  }

 private:
  static test::WorldOptions options(const test::TempDir& dir, const AdSetup& setup) {
    json order = json::array({"StartUp", "Next"});
    for (auto& name : setup.gameScenes) {
      order.push_back(name);
      auto file = std::filesystem::path(CURBSIDE_CONTENT_DIR) / "scenes" / (name + ".json");
      dir.write("scenes/" + name + ".json", readJson(file).dump(2));
    }
    dir.write("build.json", json{{"scenes", order}}.dump());
    dir.write("scenes/StartUp.json", json{{"objects", setup.startUpObjects}}.dump(2));
    dir.write("scenes/Next.json", R"({"objects": []})");
    if (setup.withTemplate) dir.write("templates/Adsmanager.json", patchedTemplate(setup.manager).dump(2));
    dir.write("ads-sim.json", setup.sim.dump(2));
    test::WorldOptions o = test::withContent(dir.path());
    o.editorMode = setup.editorMode;
    return o;
  }

  AdSetup setup_;
  test::TempDir content_;  // before w: the world reads its content when it is made

 public:
  test::TestWorld w;
};

}  // namespace adstest
