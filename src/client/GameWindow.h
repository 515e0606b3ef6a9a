#pragma once
// GameWindow: the game in an SDL2 window with an OpenGL 3.3 core context (through libepoxy), the 3D
// scene, the widgets drawn with ImGui, sound through SDL_mixer and the player's controls.
//
// Each turn of the loop: events (keys, pointer, gamepads, window), the controls into the shared driving
// input, the world's frame with the measured real frame time (clamped to 0.1 s, so a stall never fires a
// burst of physics steps), the sound, then drawing: the scene, the guidance arrow, the widgets and
// immediate-mode labels, the ad networks' layers, and the swap (vsync on where the display honours it).
//
// Closing the window ends the run with exit status 0 and the preference store on disk.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class World;
}

namespace client {

struct WindowSettings {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  std::filesystem::path screenshot;    // written, then the run ends, once game time reaches screenshotAt
  std::optional<double> screenshotAt;  // none: at the end of the run
  std::optional<long long> frames;     // end after this many drawn frames
  std::optional<double> seconds;       // end after this much real time
  bool stats = false;                  // print the frame time figures at exit
  std::optional<int> quality;          // graphics setting; none: the stored preference, else medium
  // Each frame covers 1/60 s of game time however long it takes, as headless, so a seed and a moment
  // give the same picture every time; frames more than a second before screenshotAt are not drawn.
  bool steady = false;
};

class GameWindow {
 public:
  // Runs before each frame (a script, a replay's recorder or player) with the real time the frame will
  // step by, which it may change (a replay steps by the recorded times); returning an exit status ends
  // the run with it.
  using FrameHook = std::function<std::optional<int>(eng::World&, double& realDt)>;

  explicit GameWindow(WindowSettings settings);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Opens the window, the GL context, ImGui and the audio device. On failure returns false with one line
  // saying why (no display, no OpenGL 3.3).
  bool open(std::string& error);
  // Plays `world` until the window closes, the game quits, the frame or time limit or the screenshot.
  // Returns the exit status.
  int run(eng::World& world, const FrameHook& beforeFrame = {});

  // Whether SDL can open a window here: a display is set, or SDL is told which video driver to use.
  static bool available();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace client
