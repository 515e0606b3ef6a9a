#include "replay/ReplayPlayer.h"

#include <cstdlib>

#include "ads/AdsManager.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/physics/DrivingInput.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/GameRegistry.h"
#include "replay/ReplayRecorder.h"
#include "state/Constants.h"

namespace replay {
namespace {

// How far the taxi may be from its recorded place before the run counts as gone astray. The same
// inputs give the same floats, so any real difference is far larger than the poses' rounding.
constexpr int32_t kAstrayMillimetres = 20;

std::set<eng::Key> keySet(const std::vector<uint8_t>& keys) {
  std::set<eng::Key> out;
  for (uint8_t k : keys) out.insert(static_cast<eng::Key>(k));
  return out;
}

}  // namespace

std::filesystem::path playbackDataDir(const std::filesystem::path& dataDir) {
  return dataDir / "replays" / "playback";
}

std::unique_ptr<eng::World> ReplayPlayer::makeWorld(const Replay& replay,
                                                    const std::filesystem::path& contentDir,
                                                    const std::filesystem::path& dataDir, bool headless,
                                                    std::string& error) {
  const ReplayStart& s = replay.start;
  const std::filesystem::path scratch = playbackDataDir(dataDir);
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  std::filesystem::create_directories(scratch, ec);
  game::registerGameTypes();
  game::resetRunState();
  eng::WorldConfig config;
  config.contentDir = contentDir;
  config.dataDir = scratch;
  config.seed = s.random.seed;
  config.headless = headless;
  auto world = std::make_unique<eng::World>(config);
  for (auto& [key, value] : s.store) world->prefs().setInt(key, value);
  game::Constants::level = s.level;
  game::Constants::selectedTaxi = s.taxi;
  game::Constants::pickPassengerCount = s.pickPassengerCount;
  game::Constants::freeRide = s.kind == RunKind::FreeRide;
  // The ad manager of the recorded game ran beside the level from the start-up on; made here before the
  // run's generators are restored, its own start-up draws stay out of the run's sequences.
  if (s.adsManagerAlive)
    eng::World::guard(nullptr, "replay: ad manager", [] { game::AdsManager::instance(); });
  world->setClock(s.clock);
  eng::Random::restore(s.random);
  if (auto* ads = world->findSystem<eng::AdSimulation>()) ads->restoreRandom(s.adRandom);
  world->input().setHeld(keySet(s.heldKeys));
  if (s.loadPending) {
    world->scenes().load(s.scene);
  } else if (!world->scenes().loadNow(s.scene)) {
    error = eng::str("the scene ", s.scene, " of the replay does not load");
    return nullptr;
  }
  return world;
}

ReplayPlayer::ReplayPlayer(Replay replay, eng::World& world) : replay_(std::move(replay)), world_(world) {
  // The watcher's clicks and key shortcuts press nothing: only the recorded presses, and what the game
  // itself presses while a frame runs, get through.
  if (auto* ui = world_.findSystem<eng::UiSystem>())
    blocker_ = ui->addInputBlocker([this]() -> std::string {
      if (state_ != State::Playing || pressing_ || world_.stepping()) return {};
      return "showing a replay";
    });
}

ReplayPlayer::~ReplayPlayer() {
  if (auto* ui = world_.findSystem<eng::UiSystem>()) ui->removeInputBlocker(blocker_);
}

ReplayPlayer::State ReplayPlayer::beforeStep(double& realDt) {
  if (state_ != State::Playing) return state_;
  if (next_ >= replay_.frames.size()) return state_ = State::Finished;
  if (next_ % kPoseEvery == 0) {
    const size_t i = next_ / kPoseEvery;
    const Pose now = taxiPose(world_).value_or(Pose{});
    const Pose& then = i < replay_.poses.size() ? replay_.poses[i] : now;
    const int32_t off =
        std::max({std::abs(now.x - then.x), std::abs(now.y - then.y), std::abs(now.z - then.z)});
    if (off > kAstrayMillimetres) {
      problem_ = eng::str("the replay went its own way at frame ", next_, " (the taxi is ", off / 1000.0,
                          " m from where it was recorded); stopped there");
      return state_ = State::WentAstray;
    }
  }
  const ReplayFrame& f = replay_.frames[next_];
  realDt = f.dt;
  eng::DrivingInput& d = eng::DrivingInput::shared();
  d.throttle = f.throttle;
  d.reverse = f.reverse;
  d.steering = f.steering;
  d.handBrake = f.handBrake;
  eng::Input& input = world_.input();
  input.clearQueued();
  for (uint8_t k : f.presses) input.press(static_cast<eng::Key>(k));
  for (uint8_t k : f.releases) input.release(static_cast<eng::Key>(k));
  if (!f.clicks.empty()) {
    auto& ui = world_.system<eng::UiSystem>();
    pressing_ = true;
    for (const std::string& path : f.clicks) {
      if (auto result = ui.click(path); !result) {
        problem_ = eng::str("the replay went its own way at frame ", next_, ": ", result.reason);
        pressing_ = false;
        return state_ = State::WentAstray;
      }
    }
    pressing_ = false;
  }
  ++next_;
  return state_;
}

}  // namespace replay
