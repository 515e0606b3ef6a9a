/*
 * Plays the game frame by frame without a window and turns the outcome into an exit status. A live
 * run parses its script, builds the world through startWorld(), then in each frame lets autopilot
 * and script act before the recorder and the world step. A replay takes its own path, where a
 * ReplayPlayer goes ahead of each step instead. Level, taxi and free ride reach the game through
 * static fields of game::Constants, so startWorld() fills them before it loads a scene.
 */
#include "app/HeadlessRunner.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include <iostream>

#include "app/AutopilotRun.h"
#include "app/ReplayRun.h"
#include "app/Script.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/scene/SceneManager.h"
#include "frontend/RobotSelection.h"
#include "game/GameRegistry.h"
#include "level/PlayerController.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "state/Constants.h"
#include "state/GameSettings.h"

namespace app {

std::string taxiOutOfRange(eng::World& world, int taxi) {
  size_t count = 0;
  if (auto* player = world.findFirst<game::PlayerController>(true))
    count = player->taxis.size();
  else if (auto* garage = world.findFirst<game::RobotSelection>(true))
    count = garage->Taxis.size();
  else
    return {};
  // With three taxis, 2 fits and 3 gives "holds taxis 0 to 2".
  if (taxi >= 0 && static_cast<size_t>(taxi) < count) return {};
  const std::string& scene = world.scenes().activeName();
  // Zero needs its own wording: count is unsigned, so count - 1 would wrap to a huge number in the
  // line below.
  if (count == 0) return eng::str("--taxi: ", taxi, " is out of range (scene ", scene, " holds no taxis)");
  return eng::str("--taxi: ", taxi, " is out of range (scene ", scene, " holds taxis 0 to ", count - 1, ")");
}

std::unique_ptr<eng::World> startWorld(
    const Options& options, bool headless,
    const std::function<void(eng::World&, const std::string&)>& beforeLoad) {
  game::registerGameTypes();
  eng::WorldConfig config;
  config.contentDir = options.contentDir;
  config.dataDir = options.dataDir;
  // The optional tells "not given" from 0, so --seed 0 is a real seed; without one the clock makes
  // each run differ.
  config.seed = options.seed
                    ? *options.seed
                    : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  config.editorMode = options.editorMode;
  config.headless = headless;
  auto world = std::make_unique<eng::World>(config);
  game::GameSettings::ensure(world->prefs());
  if (options.freeRide) {
    game::Constants::freeRide = true;
    game::Constants::level = 0;  // free ride starts where the first level does
  }
  // Comes after the free-ride block so that an explicit level wins: --free-ride --level 3 starts
  // at level 3, not 0.
  if (options.level) game::Constants::level = *options.level;
  if (options.taxi) game::Constants::selectedTaxi = *options.taxi;
  auto& scenes = world->scenes();
  std::string first = options.scene;
  if (first.empty()) {
    if (scenes.buildOrder().empty()) {
      eng::Log::error("content/build.json lists no scenes; nothing to start");
      return nullptr;
    }
    first = scenes.buildOrder().front();
  }
  if (beforeLoad) beforeLoad(*world, first);
  if (!scenes.loadNow(first)) return nullptr;
  if (options.taxi) {
    if (std::string e = taxiOutOfRange(*world, *options.taxi); !e.empty()) {
      eng::Log::error(e);
      return nullptr;
    }
  }
  return world;
}

namespace {

// What the game asked of the ad networks during the run, one call a line ("FRAME network action ..."),
// written beside the preference store and analytics.jsonl when the run ends: for testers and end-to-end
// tests. Nothing is written when the data folder was never made.
void writeAdRequests(eng::World& world) {
  auto* sim = world.findSystem<eng::AdSimulation>();
  std::error_code ec;
  // The error_code overload keeps a failed lookup from throwing, which matters because this runs
  // inside a destructor.
  if (!sim || !std::filesystem::is_directory(world.prefs().dir(), ec)) return;
  std::ofstream out(world.prefs().dir() / "ad-requests.txt", std::ios::trunc);
  for (auto& r : sim->records()) out << r.frame << " " << r.text() << "\n";
}

// Writes the list on scope exit, so each return in run() after its creation is covered, the early
// failures included. It must be declared after the world it refers to: locals are destroyed in
// reverse order, and the world has to be alive here.
struct AdRequestsAtExit {
  eng::World& world;
  ~AdRequestsAtExit() { writeAdRequests(world); }
};

}  // namespace

int HeadlessRunner::run() {
  if (!options_.replay.empty()) return runReplay();
  std::optional<Script> script;
  if (!options_.script.empty()) {
    std::string error;
    script = Script::parseFile(options_.script, error);
    if (!script) {
      eng::Log::error(error);
      return 2;
    }
  }
  std::unique_ptr<replay::ReplayRecorder> recorder;
  // The recorder needs a world and must see it before the first load, so it is made inside the
  // callback. When startWorld() gives up before the callback, the recorder stays null, but the
  // null world then ends the run before anything uses it.
  auto world = startWorld(options_, true, [&](eng::World& w, const std::string& scene) {
    recorder = std::make_unique<replay::ReplayRecorder>(w);
    recorder->beforeFirstLoad(scene);
  });
  if (!world) return 2;
  AdRequestsAtExit adRequests{*world};
  if (script) script->begin();
  std::optional<autopilot::Autopilot> autopilot;
  if (options_.autopilot) autopilot.emplace(autopilotSettings(options_), &std::cout);
  // Without a limit a scripted run lasts until its last line, an autopilot run until its level (or
  // career) ends; an unscripted one 30 s.
  long long limit = options_.frameLimit().value_or(autopilot ? 60LL * 60 * 60 * 10
                                                   : script  ? 60LL * 60 * 60
                                                             : 30LL * 60);
  std::string sceneChecked = world->scenes().activeName();
  for (long long f = 0; f < limit; ++f) {
    if (autopilot) {
      autopilot->beforeFrame(*world);
      if (autopilot->finished()) break;
    }
    if (script) {
      if (!script->beforeFrame(*world)) return 1;
      // A finished script ends the run only when no frame limit was given; with --frames or
      // --seconds the game plays on to that limit. A quit asked for by the script ends it either
      // way.
      if (script->quitRequested() || (script->done() && !options_.frameLimit())) break;
    }
    if (world->quitRequested()) break;
    recorder->beforeStep(1.0 / 60.0);
    world->step(1.0 / 60.0);
    // Asked after the step, which may have changed the scene. Only a new scene name triggers the
    // check, so the searches are not repeated in every frame.
    if (options_.taxi && world->scenes().activeName() != sceneChecked) {
      sceneChecked = world->scenes().activeName();
      if (std::string e = taxiOutOfRange(*world, *options_.taxi); !e.empty()) {
        eng::Log::error(e);
        return 2;
      }
    }
  }
  recorder->runEnded();
  if (script) {
    script->end();
    // A failed script outranks the autopilot's own status.
    if (script->failed()) return 1;
  }
  if (autopilot) return autopilotStatus(*autopilot);
  return 0;
}

int HeadlessRunner::runReplay() {
  std::string error;
  auto recorded = readReplay(options_, error);
  if (!recorded) {
    eng::Log::error(error);
    return 2;
  }
  auto world = startReplayWorld(*recorded, options_, true, error);
  if (!world) {
    eng::Log::error(error);
    return 2;
  }
  // The recording is moved into the player, so from here its frames are read through
  // player.replay() and not through `recorded`.
  replay::ReplayPlayer player(std::move(*recorded), *world);
  // One turn past the last frame lets the player see the run through.
  const long long limit =
      options_.frameLimit().value_or(static_cast<long long>(player.replay().frames.size()) + 1);
  for (long long f = 0; f < limit; ++f) {
    double dt = 1.0 / 60.0;
    // Any state but Playing leaves the loop before the world takes another step; replayStatus()
    // then judges how the replay went.
    if (player.beforeStep(dt) != replay::ReplayPlayer::State::Playing) break;
    if (world->quitRequested()) break;
    world->step(dt);
  }
  return replayStatus(player, *world, std::cout);
}

}  // namespace app
