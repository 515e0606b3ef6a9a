#pragma once
// ReplayRecorder: records every run of the level scene as a replay and keeps it in the data folder.
//
// The recorder lives no longer than its world. The runner (headless or the window) calls beforeStep() right
// before each World::step, once every input of that frame is in (the player's controls, the autopilot, a
// script), and beforeFirstLoad() when the world starts in the level scene. Recording only reads: the game
// plays exactly as it would without it.
//
// A run begins at the frame whose step completes a load of the level scene (from the level selection, a
// restart, the next level) and ends when the completion dialog shows, after the rewards are stored. A
// failed level, or one left for another scene, writes nothing. A completed one is written to
// `replays/level<N>-last.replay` in the data folder, and kept as `replays/level<N>-best.replay` when it
// was faster than the best kept so far (or that file does not play on this game).
//
// Free ride: a load of the level scene while it plays free ride (or after expectRun(FreeRide, id, scene))
// begins a session's run, id 0 unless expectRun gave one. The session is written at every delivered
// ride, from the load up to the frame that ride ended on, over `replays/freeride<id>-last.replay`, and
// goes on being recorded; it is kept as `replays/freeride<id>-best.replay` when it earned more than the
// best kept so far (or that file does not play on this game). completeRun(seconds) ends a run of either
// kind as completed in `seconds`.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "replay/Replay.h"

namespace eng {
class World;
}

namespace replay {

class ReplayRecorder {
 public:
  explicit ReplayRecorder(eng::World& world);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // The recorder of the running game, if any (free ride reaches it here).
  static ReplayRecorder* current();

  // The world is about to load `scene` before its first frame.
  void beforeFirstLoad(const std::string& scene);
  void beforeStep(double realDt);
  // The runner stops stepping (the autopilot is done, the window closed): a level whose completion
  // dialog is up by now was completed, and is written.
  void runEnded();

  void expectRun(RunKind kind, int id, std::string scene);
  // Ends a free ride's run as completed in `seconds`; the frame now about to run is not part of it.
  void completeRun(int seconds);

  bool recording() const { return run_.has_value(); }
  // The file the last completed run was written to (empty until one was).
  const std::filesystem::path& lastWritten() const { return lastWritten_; }

  static std::filesystem::path bestFile(const std::filesystem::path& dataDir, RunKind kind, int id);
  static std::filesystem::path lastFile(const std::filesystem::path& dataDir, RunKind kind, int id);

 private:
  void begin(bool loadPending, const std::string& scene);
  void finish(int seconds);
  // Ends the run being recorded if its level was completed (written) or failed (dropped); writes a free
  // ride's session when a ride was delivered since it was last written.
  void checkLevelEnded();
  void write(Replay r) const;
  bool levelCompletedShown() const;
  bool levelFailedShown() const;

  eng::World& world_;
  std::optional<Replay> run_;
  // Buttons pressed since the last frame, by path. Shared with the UI system's observer, which may
  // outlive the recorder (and the recorder the world).
  std::shared_ptr<std::vector<std::string>> clicks_ = std::make_shared<std::vector<std::string>>();
  RunKind nextKind_ = RunKind::Level;
  int nextId_ = -1;
  std::string runScene_ = "GamePlay";
  mutable std::filesystem::path lastWritten_;
};

// The taxi of the level being played: its pose as a replay stores it, or none while no taxi is out.
std::optional<Pose> taxiPose(eng::World& world);

}  // namespace replay
