#pragma once
// The runner's script language: timed input and checks, one per line ('#' starts a comment).
//
//   at 3.5 click /Canvas/Agree           at a scaled game time (seconds since launch)
//   after 2 key escape                   unscaled seconds after the previous line ran; the key is down in
//                                        this frame and up in the next
//   at 4 hold escape / at 6 release escape   a key held from one line to another
//   frame 120 drive throttle=1 steer=-0.3 brake=0 handbrake=0
//   until active /Canvas/Phone within 30 a wait for a condition (default within 120 s), then go on
//   at 20 set /Taxi VehicleController.topSpeed 80
//   at 21 call /UI GameUIController.Resume
//   at 22 call /Phone PhoneCallController.FirstCallMake "Ring"
//   at 30 expect scene MainMenu
//   at 30 expect active /Canvas/Dialog      (inactive, exists, missing)
//   at 30 expect text /Canvas/Timer "05 : 00"
//   at 30 expect field /Taxi PickandDropController.parkCounter >= 3     (== != < <= > >=)
//   at 30 expect pref totalCoins >= 500
//   at 30 expect log "scene loaded: MainMenu"
//   at 31 say parked at the pick-up    (prints a line of the story)
//   at 60 load MainMenu  /  at 90 quit
// A line runs at the start of the first frame whose moment has come; lines run in order. A failed expect,
// a wait that times out, or a line still waiting when the run ends fails the run. Times and frame numbers
// go up to a day of game time; a script is UTF-8 text (every value may end up in JSON or the log).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Input.h"

namespace eng {
class World;
}

namespace app {

class Script {
 public:
  struct Condition {
    enum Kind { Scene, Active, Inactive, Exists, Missing, Text, Field, Pref, Log } kind = Scene;
    std::string path, component, field, op, text;
    nlohmann::json value;
    std::string describe() const;
  };
  struct Line {
    int number = 0;
    std::string source;
    enum When { At, After, Frame, Until } when = At;
    double time = 0;  // At: scaled seconds; After: unscaled seconds
    long long frame = 0;
    double within = 120;  // Until
    Condition until;
    enum Action { None, Click, Key, Hold, Release, Set, Call, Drive, Expect, Load, Quit, Say } action = None;
    std::vector<std::string> args;
    nlohmann::json literal;  // Set: the value; Call: the argument (null = none)
    Condition expect;
  };

  static std::optional<Script> parseFile(const std::filesystem::path& file, std::string& error);
  static std::optional<Script> parse(std::string_view text, const std::string& label, std::string& error);

  Script(Script&&) noexcept;
  Script& operator=(Script&&) noexcept;
  ~Script();

  // Starts listening to the log (for "expect log"); call once before the first frame.
  void begin();
  // Runs every line whose moment has come. Returns false once the script has failed.
  bool beforeFrame(eng::World& world);
  bool done() const { return next_ >= lines_.size(); }
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  bool quitRequested() const { return quit_; }
  // Called when the run ends: a line still waiting fails the script.
  void end();

 private:
  Script() = default;
  bool run(eng::World& world, const Line& line);
  bool holds(eng::World& world, const Condition& c, std::string& actual);
  void fail(const Line& line, const std::string& what);
  // `tap`: down for one frame (a key line), else held until a release line.
  void press(eng::World& world, eng::Key k, bool tap);
  void release(eng::World& world, eng::Key k);
  static bool number_ok(const std::vector<std::string>& t, size_t i, double& out);

  std::string label_;
  std::vector<Line> lines_;
  size_t next_ = 0;
  double lastRan_ = 0;  // unscaled time at which the previous line ran
  double waitingSince_ = -1;
  std::string failure_;
  bool quit_ = false;
  int sink_ = 0;
  std::vector<std::string> logLines_;
  // Keys of key lines go up at the start of the next frame. A press that comes in the frame its key goes
  // up waits a frame more: the input would take a press and a release queued together for a key held
  // all along, and the second key line would do nothing.
  std::vector<eng::Key> tapped_;                     // pressed by key lines this frame
  std::vector<eng::Key> releasing_;                  // going up this frame
  std::vector<std::pair<eng::Key, bool>> deferred_;  // presses for the next frame, and whether a tap
};

}  // namespace app
