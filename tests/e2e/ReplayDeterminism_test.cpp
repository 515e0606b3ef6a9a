// A level played by the autopilot, recorded, and played back from its replay: the same completion, on the
// same frame, with the same fares and the same store, in one process and across two.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/ReplayRun.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "game/GameRegistry.h"
#include "level/FreeRideController.h"
#include "level/GameUIController.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "state/Constants.h"
#include "support/Process.h"
#include "support/TestWorld.h"

namespace {

using Values = eng::PreferenceStore::Values;

Values storeIn(const std::filesystem::path& dir) {
  return eng::PreferenceStore(dir).values();
}

bool completionShown() {
  game::GameUIController* ui = game::GameUIController::instance.get();
  eng::SceneObject* dialog = ui ? ui->GameCompletedDialogue.get() : nullptr;
  return dialog && dialog->activeInHierarchy() && !game::Constants::GameFailed;
}

uint64_t content() {
  return replay::contentVersion(CURBSIDE_CONTENT_DIR);
}

// Records level 1 with the autopilot in this process, as `curbside --headless --autopilot` would.
std::filesystem::path recordLevel(const std::filesystem::path& data, int taxi, uint64_t seed) {
  game::resetRunState();
  app::Options o;
  o.headless = true;
  o.autopilot = true;
  o.scene = "GamePlay";
  o.level = 0;
  o.taxi = taxi;
  o.seed = seed;
  o.dataDir = data;
  EXPECT_EQ(app::HeadlessRunner(o).run(), 0);
  return replay::ReplayRecorder::lastFile(data, replay::RunKind::Level, 0);
}

TEST(ReplayDeterminism, AutopilotLevelPlaysBackToTheFrameWithTheSameFaresAndStore) {
  test::TempDir data;
  const std::filesystem::path file = recordLevel(data.path(), 1, 4);
  const Values recordedStore = storeIn(data.path());
  std::string error;
  auto recorded = replay::readFile(file, content(), error);
  ASSERT_TRUE(recorded) << error;
  EXPECT_EQ(recorded->outcome.completionSeconds, recordedStore.at(game::PrefKeys::bestTime(0)));
  // The first completion keeps its run as the best one too.
  EXPECT_TRUE(
      std::filesystem::exists(replay::ReplayRecorder::bestFile(data.path(), replay::RunKind::Level, 0)));

  auto world = replay::ReplayPlayer::makeWorld(*recorded, CURBSIDE_CONTENT_DIR, data.path(), true, error);
  ASSERT_TRUE(world) << error;
  {
    replay::ReplayPlayer player(*recorded, *world);
    const uint64_t frames = recorded->outcome.completedFrames;
    for (uint64_t f = 0; f < frames; ++f) {
      ASSERT_FALSE(completionShown()) << "completed at frame " << f << ", recorded at frame " << frames;
      double dt = 0;
      ASSERT_EQ(player.beforeStep(dt), replay::ReplayPlayer::State::Playing) << player.problem();
      world->step(dt);
    }
    ASSERT_TRUE(completionShown()) << "not completed at frame " << frames;
    EXPECT_EQ(game::GameUIController::instance->completionSeconds(), recorded->outcome.completionSeconds);
    double last = 0;
    EXPECT_EQ(player.beforeStep(last), replay::ReplayPlayer::State::Finished);
    world->prefs().flush();
    // Every fare and the reward land in totalCoins; the unlock, the count and the best time beside it.
    EXPECT_EQ(storeIn(replay::playbackDataDir(data.path())), recordedStore);
    EXPECT_EQ(storeIn(data.path()), recordedStore) << "watching a replay changed the player's store";
  }

  // Changed input is a run of its own: the player stops it where the taxi leaves its recorded path
  // instead of showing it as this run.
  replay::Replay changed = *recorded;
  for (size_t i = 300; i < changed.frames.size(); ++i) changed.frames[i].throttle = 0;
  world.reset();
  world = replay::ReplayPlayer::makeWorld(changed, CURBSIDE_CONTENT_DIR, data.path(), true, error);
  ASSERT_TRUE(world) << error;
  replay::ReplayPlayer astray(changed, *world);
  double dt = 0;
  while (astray.beforeStep(dt) == replay::ReplayPlayer::State::Playing) world->step(dt);
  EXPECT_EQ(astray.state(), replay::ReplayPlayer::State::WentAstray);
  EXPECT_NE(astray.problem().find("went its own way at frame"), std::string::npos) << astray.problem();
}

TEST(ReplayDeterminism, AFreeRideSessionPlaysBackTheSameAndTheBestEarningOneIsKept) {
  test::TempDir data;
  game::resetRunState();
  app::Options o;
  o.headless = true;
  o.autopilot = true;
  o.freeRide = true;
  o.rides = 1;
  o.scene = "GamePlay";
  o.seed = 6;
  o.dataDir = data.path();
  ASSERT_EQ(app::HeadlessRunner(o).run(), 0);
  const Values recordedStore = storeIn(data.path());
  std::string error;
  auto recorded = replay::readFile(
      replay::ReplayRecorder::lastFile(data.path(), replay::RunKind::FreeRide, 0), content(), error);
  ASSERT_TRUE(recorded) << error;
  EXPECT_EQ(recorded->start.kind, replay::RunKind::FreeRide);
  EXPECT_EQ(recorded->outcome.rides, 1);
  EXPECT_GT(recorded->outcome.earnings, 0);
  EXPECT_EQ(recordedStore.at(game::Constants::totalCoins), recorded->outcome.earnings);
  EXPECT_TRUE(
      std::filesystem::exists(replay::ReplayRecorder::bestFile(data.path(), replay::RunKind::FreeRide, 0)));

  {  // the player, made after its world, goes before it at the end of this block
    auto world = replay::ReplayPlayer::makeWorld(*recorded, CURBSIDE_CONTENT_DIR, data.path(), true, error);
    ASSERT_TRUE(world) << error;
    replay::ReplayPlayer player(*recorded, *world);
    double dt = 0;
    while (player.beforeStep(dt) == replay::ReplayPlayer::State::Playing) {
      ASSERT_EQ(game::FreeRideController::instance ? game::FreeRideController::instance->ridesDelivered() : 0,
                0)
          << "delivered before frame " << player.frame() << " of " << recorded->frames.size();
      world->step(dt);
    }
    std::ostringstream said;
    ASSERT_EQ(app::replayStatus(player, *world, said), 0) << player.problem();
    EXPECT_NE(said.str().find("1 ride earning " + std::to_string(recorded->outcome.earnings)),
              std::string::npos)
        << said.str();
    world->prefs().flush();
    EXPECT_EQ(storeIn(replay::playbackDataDir(data.path())), recordedStore);
  }

  // A session that earns more becomes the best; one that earns less is only the last.
  auto session = [&](int rides) {
    game::resetRunState();
    o.rides = rides;
    EXPECT_EQ(app::HeadlessRunner(o).run(), 0);
    auto read = [&](const std::filesystem::path& f) {
      auto r = replay::readFile(f, content(), error);
      EXPECT_TRUE(r) << error;
      return r ? r->outcome : replay::Outcome{};
    };
    return std::pair{read(replay::ReplayRecorder::lastFile(data.path(), replay::RunKind::FreeRide, 0)),
                     read(replay::ReplayRecorder::bestFile(data.path(), replay::RunKind::FreeRide, 0))};
  };
  auto [last, best] = session(2);
  EXPECT_EQ(last.rides, 2);
  EXPECT_GT(last.earnings, recorded->outcome.earnings);
  EXPECT_EQ(best.earnings, last.earnings);
  const int bestEarnings = best.earnings;
  std::tie(last, best) = session(1);
  EXPECT_EQ(last.rides, 1);
  EXPECT_EQ(best.rides, 2);
  EXPECT_EQ(best.earnings, bestEarnings);
}

// The game's content with ad networks that fill only some requests, so that loading an ad draws.
// Everything else is the real content, linked.
void linkContentWithFickleAds(const test::TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(CURBSIDE_CONTENT_DIR))
    if (entry.path().filename() != "ads-sim.json")
      std::filesystem::create_directory_symlink(entry.path(), dir.path() / entry.path().filename());
  dir.write("ads-sim.json", R"({
    "admob": {"banner": {"fill": 0.5}, "interstitial": {"fill": 0.5, "loadDelay": 1, "showSeconds": 3},
              "rewarded": {"fill": 0.5}, "native": {"fill": 0.5}},
    "audience": {"banner": {"fill": 0.5}, "interstitial": {"fill": 0.5, "showSeconds": 3},
                 "rewarded": {"fill": 0.5}},
    "applovin": {"interstitial": {"fill": 0.5, "loadDelay": 1, "showSeconds": 3}, "rewarded": {"fill": 0.5}},
    "chartboost": {"interstitial": {"fill": 0.5, "loadDelay": 1, "showSeconds": 3}},
    "orvid": {"banner": {"fill": 0.5}, "interstitial": {"fill": 0.5, "showSeconds": 3}, "rewarded": {"fill": 0.5},
              "placements": {"Banner": "banner", "video": "interstitial", "rewardedVideo": "rewarded"}},
    "review": {"errorProbability": 0.5}
  })");
}

// A run recorded through the menus, whose ads went on loading (and failing) before and during the level,
// paused once in the level (the pause asks for an interstitial): the ads it met on playback are not the
// ones it met when recorded, and the level still plays back to the same completion.
TEST(ReplayDeterminism, ALevelPausedForAnAdPlaysBackToTheSameCompletion) {
  test::TempDir content, data;
  linkContentWithFickleAds(content);
  const std::filesystem::path script = data.path() / "pause.txt";
  std::ofstream(script) << "until scene GamePlay within 120\n"
                           "until inactive /Canvas/ObjectiveDialog within 30\n"
                           "after 6 click /Canvas/GameControls/PauseButton\n"
                           "after 4 click /Canvas/PausedDialog/Box/Resume\n"
                           "until active /Canvas/CompletedDialog within 600\n";
  game::resetRunState();
  app::Options o;
  o.headless = true;
  o.autopilot = true;
  o.career = true;
  o.seed = 5;
  o.contentDir = content.path();
  o.dataDir = data.path();
  o.script = script;
  app::HeadlessRunner(o).run();
  const Values recordedStore = storeIn(data.path());
  std::string error;
  auto recorded = replay::readFile(replay::ReplayRecorder::lastFile(data.path(), replay::RunKind::Level, 0),
                                   replay::contentVersion(content.path()), error);
  ASSERT_TRUE(recorded) << error;
  ASSERT_TRUE(recorded->start.adsManagerAlive);
  bool paused = false;
  for (const replay::ReplayFrame& f : recorded->frames)
    for (const std::string& click : f.clicks) paused = paused || click == "/Canvas/GameControls/PauseButton";
  ASSERT_TRUE(paused);

  auto world = replay::ReplayPlayer::makeWorld(*recorded, content.path(), data.path(), true, error);
  ASSERT_TRUE(world) << error;
  replay::ReplayPlayer player(*recorded, *world);
  double dt = 0;
  while (player.beforeStep(dt) == replay::ReplayPlayer::State::Playing) world->step(dt);
  ASSERT_EQ(player.state(), replay::ReplayPlayer::State::Finished) << player.problem();
  ASSERT_TRUE(completionShown());
  EXPECT_EQ(game::GameUIController::instance->completionSeconds(), recorded->outcome.completionSeconds);
  world->prefs().flush();
  EXPECT_EQ(storeIn(replay::playbackDataDir(data.path())).at(game::Constants::totalCoins),
            recordedStore.at(game::Constants::totalCoins));
}

TEST(ReplayDeterminism, AnotherProcessPlaysTheRecordingBackWithTheSameStore) {
  test::TempDir data;
  const std::string dir = data.path().string();
  auto run = test::runGame({"--headless", "--autopilot", "--scene", "GamePlay", "--level", "0", "--taxi", "0",
                            "--seed", "9", "--data-dir", dir});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Values recordedStore = storeIn(data.path());
  const std::string file = replay::ReplayRecorder::lastFile(data.path(), replay::RunKind::Level, 0).string();

  auto played = test::runGame({"--headless", "--replay", file, "--data-dir", dir});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_NE(
      played.out.find("replay: level 1 with taxi 0 completed in " +
                      std::to_string(recordedStore.at(game::PrefKeys::bestTime(0))) + " s, as recorded"),
      std::string::npos)
      << played.out;
  EXPECT_EQ(storeIn(replay::playbackDataDir(data.path())), recordedStore);

  // A damaged file is one line naming it, and nothing is played.
  const std::string cut = dir + "/cut.replay";
  {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 7);
  }
  auto refused = test::runGame({"--headless", "--replay", cut, "--data-dir", dir});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("replay " + cut + ": cut short"), std::string::npos) << refused.err;
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
}

}  // namespace
