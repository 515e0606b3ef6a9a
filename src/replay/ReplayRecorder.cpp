/*
 * Builds up a Replay frame by frame and decides when it goes to disk. beforeStep() first settles a
 * run that the previous step ended, then starts a new one if a scene load is due in the coming
 * step, and only then appends the frame's time, controls, queued keys and clicks. begin() takes
 * the snapshot that playback starts from. Finished levels go through finish(), which moves the run
 * out, while free ride sessions are copied to write() and keep growing. An empty run_ means
 * nothing is being recorded.
 */
#include "replay/ReplayRecorder.h"

#include <cmath>

#include "ads/AdsManager.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/physics/DrivingInput.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "level/FreeRideController.h"
#include "level/GameUIController.h"
#include "level/PlayerController.h"
#include "state/Constants.h"

namespace replay {
namespace {

// The recorder constructed last, not owned here. The destructor clears it only while it still
// points at that same object.
ReplayRecorder* gCurrent = nullptr;

std::vector<uint8_t> keyList(const std::set<eng::Key>& keys) {
  std::vector<uint8_t> out;
  for (eng::Key k : keys) out.push_back(static_cast<uint8_t>(k));
  return out;
}

std::string stem(RunKind kind, int id) {
  return eng::str(kind == RunKind::FreeRide ? "freeride" : "level", id);
}

}  // namespace

std::optional<Pose> taxiPose(eng::World& world) {
  auto* player = world.findFirst<game::PlayerController>(true);
  if (!player) return std::nullopt;
  const int i = game::Constants::selectedTaxi;
  if (i < 0 || static_cast<size_t>(i) >= player->taxis.size()) return std::nullopt;
  eng::SceneObject* taxi = player->taxis[static_cast<size_t>(i)].get();
  if (!taxi || !taxi->activeInHierarchy()) return std::nullopt;
  const glm::vec3 p = taxi->transform().position();
  const glm::quat q = taxi->transform().rotation();
  // Metres become whole millimetres, so 1.25 is stored as 1250.
  auto mm = [](float v) { return static_cast<int32_t>(std::lround(static_cast<double>(v) * 1000.0)); };
  // A quaternion part of 0.5 becomes 16384. The clamp matters because rounding can push a part
  // just above 1, and 1.0001 would give 32770, which does not fit an int16_t.
  auto part = [](float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  };
  return Pose{mm(p.x), mm(p.y), mm(p.z), part(q.x), part(q.y), part(q.z), part(q.w)};
}

ReplayRecorder::ReplayRecorder(eng::World& world) : world_(world) {
  gCurrent = this;
  if (auto* ui = world_.findSystem<eng::UiSystem>())
    ui->setPressObserver([clicks = clicks_](const std::string& path, bool fromGame) {
      if (!fromGame) clicks->push_back(path);
    });
}

ReplayRecorder::~ReplayRecorder() {
  if (gCurrent == this) gCurrent = nullptr;
}

ReplayRecorder* ReplayRecorder::current() {
  return gCurrent;
}

std::filesystem::path ReplayRecorder::bestFile(const std::filesystem::path& dataDir, RunKind kind, int id) {
  return dataDir / "replays" / (stem(kind, id) + "-best.replay");
}

std::filesystem::path ReplayRecorder::lastFile(const std::filesystem::path& dataDir, RunKind kind, int id) {
  return dataDir / "replays" / (stem(kind, id) + "-last.replay");
}

// Takes effect at the next begin(). The id serves one run, but the scene name stays, so later
// loads of that scene are recorded too.
void ReplayRecorder::expectRun(RunKind kind, int id, std::string scene) {
  nextKind_ = kind;
  nextId_ = id;
  runScene_ = std::move(scene);
}

void ReplayRecorder::beforeFirstLoad(const std::string& scene) {
  if (scene == runScene_ || scene == "GamePlay") begin(false, scene);
}

// Must run before the step it records, because the clock, random state and store are saved as that
// step will find them.
void ReplayRecorder::begin(bool loadPending, const std::string& scene) {
  Replay r;
  r.contentVersion = contentVersion(world_.assets().contentDir());
  ReplayStart& s = r.start;
  const bool expected = nextId_ >= 0 && scene == runScene_ && nextKind_ == RunKind::FreeRide;
  const bool freeRide = expected || game::Constants::freeRide;
  s.kind = freeRide ? RunKind::FreeRide : RunKind::Level;
  // After expectRun(FreeRide, 3, scene) the id is 3; a free ride without a matching request gets
  // 0, and a level uses its own number.
  s.id = expected ? nextId_ : freeRide ? 0 : game::Constants::level;
  nextId_ = -1;
  s.level = game::Constants::level;
  s.taxi = game::Constants::selectedTaxi;
  s.scene = scene;
  s.loadPending = loadPending;
  s.adsManagerAlive = game::AdsManager::Instance.get() != nullptr;
  s.clock = world_.clock();
  s.random = eng::Random::save();
  if (auto* ads = world_.findSystem<eng::AdSimulation>()) s.adRandom = ads->randomState();
  s.store.insert(world_.prefs().values().begin(), world_.prefs().values().end());
  s.pickPassengerCount = game::Constants::pickPassengerCount;
  // Frames hold only presses and releases, so a key already down at the start has to be stored
  // here.
  s.heldKeys = keyList(world_.input().heldKeys());
  run_ = std::move(r);
  // Clicks made before the run, such as the one that asked for the load, belong to none of its
  // frames.
  clicks_->clear();
}

bool ReplayRecorder::levelCompletedShown() const {
  game::GameUIController* ui = game::GameUIController::instance.get();
  if (!ui || !ui->levelEnded() || game::Constants::GameFailed) return false;
  eng::SceneObject* dialog = ui->GameCompletedDialogue.get();
  return dialog && dialog->activeInHierarchy();
}

bool ReplayRecorder::levelFailedShown() const {
  game::GameUIController* ui = game::GameUIController::instance.get();
  return ui && ui->levelEnded() && game::Constants::GameFailed;
}

void ReplayRecorder::beforeStep(double realDt) {
  eng::SceneManager& scenes = world_.scenes();
  // True when the load falls in the step about to run: at frame count 100, a load pending for
  // frame 101 counts and one for 102 waits.
  const bool loadNext = scenes.hasPendingLoad() && scenes.pendingFrame() <= world_.frameCount() + 1;
  // Comes before the load is handled, since the reset below would discard a completed level not
  // yet written.
  checkLevelEnded();
  if (loadNext && !(run_ && run_->start.loadPending && run_->frames.empty())) {
    // Whatever was being recorded is left unfinished; a load of the level scene starts a new run.
    run_.reset();
    const std::string& next = scenes.pendingName();
    if (next == "GamePlay" || next == runScene_) begin(true, next);
  }
  if (!run_) {
    clicks_->clear();
    return;
  }
  if (run_->frames.size() >= kMaxFrames) {
    eng::Log::warning("replay: the run is longer than a replay holds; it is not recorded");
    run_.reset();
    return;
  }
  ReplayFrame f;
  f.dt = realDt;
  const eng::DrivingInput& d = eng::DrivingInput::shared();
  f.throttle = d.throttle;
  f.reverse = d.reverse;
  f.steering = d.steering;
  f.handBrake = d.handBrake;
  f.presses = keyList(world_.input().queuedPresses());
  f.releases = keyList(world_.input().queuedReleases());
  f.clicks = std::move(*clicks_);
  // A moved-from vector has unspecified contents, so it is emptied before the observer adds to it
  // again.
  clicks_->clear();
  // Pose k belongs to frame k * kPoseEvery. A default Pose fills the place when no taxi is out, so
  // later poses keep their index.
  if (run_->frames.size() % kPoseEvery == 0) run_->poses.push_back(taxiPose(world_).value_or(Pose{}));
  run_->frames.push_back(std::move(f));
}

void ReplayRecorder::checkLevelEnded() {
  if (!run_ || run_->frames.empty()) return;
  if (run_->start.kind == RunKind::FreeRide) {
    game::FreeRideController* ride = game::FreeRideController::instance.get();
    // outcome.rides is the count at the last write, so a session is written once for each rise in
    // the count.
    if (!ride || ride->ridesDelivered() <= run_->outcome.rides) return;
    // The session so far is a whole run: it began at the load and ends on the frame the ride did.
    run_->outcome.rides = ride->ridesDelivered();
    run_->outcome.earnings = ride->earnings();
    run_->outcome.completionSeconds =
        static_cast<int>(std::lround(world_.clock().time - run_->start.clock.time));
    run_->outcome.completedFrames = run_->frames.size();
    // Passes a copy, so recording goes on in run_ and the next ride writes a longer session.
    write(*run_);
    return;
  }
  if (levelCompletedShown())
    finish(game::GameUIController::instance->completionSeconds());
  else if (levelFailedShown())
    run_.reset();
}

// No beforeStep() follows the last step, so its result is checked here. A level still unfinished
// is dropped.
void ReplayRecorder::runEnded() {
  checkLevelEnded();
  run_.reset();
}

void ReplayRecorder::completeRun(int seconds) {
  if (run_) finish(seconds);
}

void ReplayRecorder::finish(int seconds) {
  Replay r = std::move(*run_);
  // Moving from the optional's value leaves the optional engaged; the reset is what makes
  // recording() false.
  run_.reset();
  r.outcome.completionSeconds = seconds;
  r.outcome.completedFrames = r.frames.size();
  write(std::move(r));
}

void ReplayRecorder::write(Replay r) const {
  const int seconds = r.outcome.completionSeconds;
  const std::filesystem::path dir = world_.prefs().dir();
  const std::filesystem::path last = lastFile(dir, r.start.kind, r.start.id);
  std::string error;
  // If the last file cannot be written, the best file is left untouched and lastWritten_ keeps its
  // old value.
  if (!writeFile(last, r, error)) {
    eng::Log::warning(error);
    return;
  }
  lastWritten_ = last;
  const std::filesystem::path best = bestFile(dir, r.start.kind, r.start.id);
  std::error_code ec;
  bool keep = !std::filesystem::exists(best, ec);
  if (!keep) {
    std::string why;
    auto old = readFile(best, r.contentVersion, why);
    // A best file that cannot be read is replaced. A tie keeps the old one: 61 seconds beats 62,
    // but another 62 does not.
    keep = !old || (r.start.kind == RunKind::FreeRide ? r.outcome.earnings > old->outcome.earnings
                                                      : seconds < old->outcome.completionSeconds);
  }
  if (keep && !writeFile(best, r, error)) eng::Log::warning(error);
}

}  // namespace replay
