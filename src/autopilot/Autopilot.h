#pragma once
// Autopilot: plays the game unattended, the way a player would, with nothing but button presses
// (through the UI system, only when a press is possible) and the driving inputs (AutopilotDriver).
//
// First, in any scene, agrees to the ad-consent question whenever it is on screen (a run started in a
// level meets it there). Menus: waits out the splash, picks a taxi in the garage (buying one when the
// cash allows, in a career), picks a level and plays it. A level: confirms the objective, answers each
// ringing call, waits for the message, confirms it, drives to the active pick-up point,
// parks, waits while the passengers board, drives to the drop-off, parks, and so on until the completion
// dialog. It then checks that the rewards were stored and, in a career, goes on with the next level.
// In free ride (from the level selection's Modes and the mode screen, or a run started in the level
// scene) it serves call after call and is done once `rides` rides were delivered and their totals
// stored; a lost ride is told and play goes on.
//
// Call beforeFrame() before every world step. The run is over when finished(): exit code 0 when the
// level (or the career) was completed and its rewards stored, 1 when a level failed or the autopilot
// gave up, with reason() saying why in one line. A story of what happened goes to the story stream, one
// line per event.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "autopilot/AutopilotDriver.h"
#include "engine/core/Ref.h"

namespace eng {
class World;
class SceneObject;
class UiButton;
class Value;
}  // namespace eng

namespace game {
class GameModes;
class GameUIController;
class MenuUIManager;
class LevelSelection;
class RobotSelection;
}  // namespace game

namespace autopilot {

class Autopilot {
 public:
  struct Settings {
    // Play on level after level (the completion dialog's Next), going through the garage to buy a taxi
    // whenever the cash covers one, until the last level is done.
    bool career = false;
    std::optional<int> level;  // the level to pick in the menu; none: the highest unlocked
    std::optional<int> taxi;   // the taxi to pick in the garage; none: the best one owned
    // Give up a level after this many seconds of game time without finishing it.
    double patience = 1800.0;
    // For tests of how a level is lost: instead of serving the first pick-up, drive into the water, run
    // over a pedestrian, or stand still until the countdown runs out.
    enum class Errand { None, IntoWater, IntoPedestrian, LetTimeRunOut } errand = Errand::None;
    bool freeRide = false;
    int rides = 0;  // free ride: finish after this many delivered rides; 0 plays on
  };

  // One played level.
  struct LevelRecord {
    int level = 0;  // zero-based
    int taxi = 0;
    bool completed = false;
    std::string failure;   // why it failed
    double seconds = 0.0;  // game time from the level's start to its ending
    struct Job {
      double countdown = 0.0;  // the countdown drawn when the call was confirmed
      double used = 0.0;       // game time from the confirmation to the drop-off park
      int passengers = 0;
      int fare = 0;
    };
    std::vector<Job> jobs;
    int reward = 0;         // cash paid at the completion (or the failure)
    bool unlocked = false;  // the completion raised the unlocked level
  };

  explicit Autopilot(Settings settings, std::ostream* story = nullptr);
  ~Autopilot();

  void beforeFrame(eng::World& world);

  bool finished() const { return finished_; }
  int exitCode() const { return exitCode_; }
  const std::string& reason() const { return reason_; }
  const std::vector<LevelRecord>& levels() const { return records_; }
  const AutopilotDriver& driver() const { return driver_; }

 private:
  enum class Phase { None, Menu, Level };

  void newScene(eng::World& world);
  // Answers the ad-consent question when it is on screen, in whatever scene; true while it is.
  bool consentQuestion(eng::World& world);
  void menuScene(eng::World& world);
  void garage(eng::World& world);
  void levelScene(eng::World& world);
  void phone(eng::World& world);
  // Finds the taxi and the point to serve, and notes what happened at the last one.
  void track(eng::World& world);
  void drive(eng::World& world);
  // Drives the errand of the settings; false when there is none to drive now.
  bool errand(eng::World& world);
  void ending(eng::World& world);
  // Free ride's progress: tells each delivered or lost ride, and finishes after the rides asked for.
  void freeRide(eng::World& world);
  void modesScene(eng::World& world);
  void finish(int code, std::string why);
  void say(const std::string& line);

  // The first visible button bound to `component`.`op` (with `arg`, when given) in the active scene.
  eng::UiButton* button(const char* component, const char* op, const eng::Value* arg = nullptr) const;
  // Presses the button when it can be pressed now; returns whether the press was accepted.
  bool press(eng::World& world, eng::UiButton* b);
  // Presses the button once it has been on screen for `delay` seconds (a player's reaction time).
  bool pressWhenSeen(eng::World& world, eng::UiButton* b, double delay);

  Settings settings_;
  std::ostream* story_;
  AutopilotDriver driver_;
  bool finished_ = false;
  int exitCode_ = 0;
  std::string reason_;
  std::vector<LevelRecord> records_;

  // --- the scene being played
  Phase phase_ = Phase::None;
  std::string sceneName_;
  double sceneSince_ = 0.0;              // unscaled time the scene was first seen
  eng::Ref<eng::SceneObject> sentinel_;  // an object of the scene, gone once another scene loads
  std::vector<eng::Ref<eng::UiButton>> buttons_;
  eng::Ref<game::GameUIController> levelUi_;
  eng::Ref<game::MenuUIManager> menu_;
  eng::Ref<game::LevelSelection> levelSelection_;
  eng::Ref<game::RobotSelection> garage_;
  eng::Ref<game::GameModes> modes_;
  eng::Ref<eng::UiButton> seenButton_;
  double seenSince_ = -1.0;
  double lastPress_ = -1.0;
  int lastLevelDone_ = -1;   // the level completed last (a career leaves the menu after the tenth)
  std::vector<int> prices_;  // of the taxis, as the garage showed them

  // --- the level being played
  eng::Ref<eng::SceneObject> taxi_;
  eng::Ref<eng::SceneObject> target_;  // the point the driver is heading for
  bool targetIsPick_ = false;
  bool wasFrozen_ = false;
  bool parkedAtTarget_ = false;
  double levelStart_ = 0.0;
  double jobStart_ = 0.0;
  int coinsBefore_ = 0;
  int unlockedBefore_ = 0;
  bool ended_ = false;
  double endedAt_ = -1.0;
  bool answered_ = false;
  bool stuckReported_ = false;
  double stuckSince_ = -1.0;
  int resets_ = 0;  // reset button presses on the way to the current point
  double lastReset_ = -1e9;
  double errandPlanned_ = -1e9;
  int ridesSeen_ = 0;  // free ride: delivered rides already told
  int lostSeen_ = 0;
  int freeRideRidesBefore_ = 0;  // the stored count of rides when the run began
};

}  // namespace autopilot
