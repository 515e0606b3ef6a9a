#pragma once
// A headless world for the ad simulation tests: its content folder holds only the ad settings given, and
// its scene holds one object "Inbox" whose component writes down what the networks tell it (AppLovin's
// messages and the Orvid listener's callbacks), with the frame each arrived in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Describe.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/platform/ads/OrvidNetwork.h"
#include "support/TestWorld.h"

namespace adtest {

class Inbox : public eng::Component, public eng::OrvidListener {
 public:
  std::vector<std::string> notes;
  std::vector<uint64_t> frames;

  static void describe(eng::Type<Inbox>& t) {
    t.op("onAppLovinEventReceived", &Inbox::onAppLovinEventReceived);
  }

  void onAppLovinEventReceived(const std::string& ev) { note("applovin " + ev); }
  void OnOrvidAdsReady(const std::string& id) override { note("orvid ready " + id); }
  void OnOrvidAdsDidError(const std::string& message) override { note("orvid error " + message); }
  void OnOrvidAdsDidStart(const std::string& id) override { note("orvid start " + id); }
  void OnOrvidAdsDidFinish(const std::string& id, eng::OrvidShowResult result) override {
    note("orvid finish " + id + " " + eng::orvidShowResultName(result));
  }
  void note(std::string s) {
    notes.push_back(std::move(s));
    frames.push_back(world().frameCount());
  }
};

inline constexpr const char* kInboxScene =
    R"({"objects": [{"name": "Inbox", "components": [{"type": "AdInbox"}]}]})";

inline test::WorldOptions contentWith(const test::TempDir& dir, std::string_view settings, uint64_t seed) {
  dir.write("ads-sim.json", settings);
  test::WorldOptions o = test::withContent(dir.path());
  o.seed = seed;
  return o;
}

class AdWorld {
 public:
  explicit AdWorld(std::string_view settings = "{}", uint64_t seed = 1, const char* scene = kInboxScene)
      : w(contentWith(content_, settings, seed)) {
    eng::Registrar<Inbox>::add("AdInbox");
    w.load(scene);
  }

  eng::AdSimulation& sim() { return w->system<eng::AdSimulation>(); }
  Inbox& inbox() { return w.get<Inbox>("/Inbox"); }
  uint64_t frame() { return w->frameCount(); }
  std::vector<std::string> recordTexts() {
    std::vector<std::string> out;
    for (auto& r : sim().records()) out.push_back(r.text());
    return out;
  }

 private:
  test::TempDir content_;  // before w: the world reads the settings when it is made

 public:
  test::TestWorld w;
};

}  // namespace adtest
