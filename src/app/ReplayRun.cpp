/*
 * Checks a recorded run against the content in use, builds the world it plays in, and turns the
 * way playback ended into an exit status. readReplay comes first, startReplayWorld takes the
 * replay it returned, and replayStatus compares what was played with the recorded outcome. Both
 * loading steps take the content folder from the same helper, so the version checked belongs to
 * the files that are played.
 */
#include "app/ReplayRun.h"

#include <iostream>

#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "level/FreeRideController.h"
#include "level/GameUIController.h"
#include "replay/ReplayPlayer.h"
#include "state/Constants.h"

namespace app {
namespace {

std::filesystem::path contentDirOf(const Options& options) {
  return options.contentDir.empty() ? std::filesystem::path(CURBSIDE_CONTENT_DIR) : options.contentDir;
}

}  // namespace

std::optional<replay::Replay> readReplay(const Options& options, std::string& error) {
  return replay::readFile(options.replay, replay::contentVersion(contentDirOf(options)), error);
}

std::unique_ptr<eng::World> startReplayWorld(const replay::Replay& recorded, const Options& options,
                                             bool headless, std::string& error) {
  auto world =
      replay::ReplayPlayer::makeWorld(recorded, contentDirOf(options),
                                      eng::PreferenceStore::resolveDataDir(options.dataDir), headless, error);
  // The message from makeWorld is kept and gets the replay's file name in front.
  if (!world) error = eng::str("replay ", options.replay.string(), ": ", error);
  return world;
}

int replayStatus(const replay::ReplayPlayer& player, eng::World&, std::ostream& out) {
  const replay::Replay& r = player.replay();
  using State = replay::ReplayPlayer::State;
  if (player.state() == State::WentAstray) {
    std::cerr << "curbside: replay: " << player.problem() << "\n";
    return 1;
  }
  // Levels are stored from zero and told from one: index 0 prints as level 1.
  const std::string what = r.start.kind == replay::RunKind::FreeRide ? eng::str("free ride ", r.start.id)
                                                                     : eng::str("level ", r.start.level + 1);
  // A run that stopped early has no outcome to compare, so it counts as a success and only tells
  // how far it got.
  if (player.state() != State::Finished) {
    out << "replay: " << what << " stopped at frame " << player.frame() << " of " << r.frames.size() << "\n";
    return 0;
  }
  if (r.start.kind == replay::RunKind::Level) {
    game::GameUIController* ui = game::GameUIController::instance.get();
    eng::SceneObject* dialog = ui ? ui->GameCompletedDialogue.get() : nullptr;
    const bool completed = dialog && dialog->activeInHierarchy() && !game::Constants::GameFailed;
    // completed implies that ui is not null, so the short circuit guards the call. The seconds
    // must be exactly equal: a replay that played as recorded gets no tolerance.
    if (!completed || ui->completionSeconds() != r.outcome.completionSeconds) {
      std::cerr << "curbside: replay: the replay went its own way: it recorded a completion in "
                << r.outcome.completionSeconds << " s, and played "
                << (completed ? eng::str("one in ", ui->completionSeconds(), " s") : std::string("none"))
                << "\n";
      return 1;
    }
  }
  if (r.start.kind == replay::RunKind::FreeRide) {
    game::FreeRideController* ride = game::FreeRideController::instance.get();
    // Without a controller the run counts as 0 rides and 0 earnings, which fails unless that was
    // recorded.
    const int rides = ride ? ride->ridesDelivered() : 0;
    const int earned = ride ? ride->earnings() : 0;
    if (rides != r.outcome.rides || earned != r.outcome.earnings) {
      std::cerr << "curbside: replay: the replay went its own way: it recorded " << r.outcome.rides
                << " rides earning " << r.outcome.earnings << ", and played " << rides << " earning "
                << earned << "\n";
      return 1;
    }
    out << "replay: " << what << " with taxi " << r.start.taxi << ": " << rides
        << (rides == 1 ? " ride" : " rides") << " earning " << earned << " in " << r.outcome.completionSeconds
        << " s, as recorded (" << r.frames.size() << " frames)\n";
    return 0;
  }
  out << "replay: " << what << " with taxi " << r.start.taxi << " completed in "
      << r.outcome.completionSeconds << " s, as recorded (" << r.frames.size() << " frames)\n";
  return 0;
}

}  // namespace app
