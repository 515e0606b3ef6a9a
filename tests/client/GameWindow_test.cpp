// The game in its window, as a player meets it: what the screen shows (checked by pixels that must be
// there, never by comparing whole pictures), clicks and keys sent to the window from outside, sound
// through the mixer, the controls file, and a clean close.
#include "client/GameWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <thread>

#include "client/WindowHarness.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "support/TestWorld.h"

namespace {

using test::Picture;

// Where a widget of a game scene sits on a 1280 x 720 window after `seconds`, worked out headless.
eng::ScreenRect rectIn(const std::string& scene, const std::string& path, double seconds = 0.5) {
  test::TestWorld w;
  EXPECT_TRUE(w.loadScene(scene));
  w.seconds(seconds);
  return eng::UiRect::rectOf(w.object(path), 1280, 720);
}

int pixel(float component) {
  return static_cast<int>(component * 255.0f + 0.5f);
}

double drivenMetres(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("taxi driven: ([0-9.]+) m"))) return -1;
  return std::stod(m[1]);
}

class GameWindowTest : public ::testing::Test {
 protected:
  std::string shot(const std::string& name) const { return (dir.path() / (name + ".png")).string(); }
  std::string data() const { return (dir.path() / "data").string(); }
  // A data folder where the consent question was answered already, so no dialog covers the scene.
  void consentGiven() const {
    auto r = test::runGame({"prefs", "set", "GDPRPolicy", "1", "--data-dir", data()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  std::string script(const std::string& text) const {
    dir.write("script.txt", text);
    return (dir.path() / "script.txt").string();
  }

  test::TempDir dir;
};

TEST_F(GameWindowTest, TestSceneShowsTheSkyTheDialogTheBarAndTheBoxBehindTheDialog) {
  REQUIRE_DISPLAY();
  auto r = test::runWindow(
      {"--scene", "WindowTest", "--data-dir", data(), "--screenshot", shot("dialog"), "--at", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture p(shot("dialog"));
  ASSERT_TRUE(p.ok());
  ASSERT_EQ(p.width(), 1280);
  ASSERT_EQ(p.height(), 720);
  // The sky at the top, bluer than it is red, light.
  EXPECT_GT(p.count(500, 2, 780, 30, [](auto c) { return c.b > 180 && c.b > c.r + 25; }), 280 * 28 * 9 / 10);
  // The dialog's panel colour (0.12, 0.32, 0.78 at 95 % over the scene) in its rect, away from its text
  // and button: the left and right margins.
  auto panel = [](auto c) { return test::near(c, 31, 82, 199, 18); };
  EXPECT_GT(p.count(404, 250, 520, 470, panel), 116 * 220 * 9 / 10);
  EXPECT_GT(p.count(760, 250, 876, 470, panel), 116 * 220 * 9 / 10);
  EXPECT_EQ(p.count(300, 250, 396, 470, panel), 0);  // and not outside it
  // The bar at a quarter: its fill (green) to 340 + 600 / 4, its track (dark) after.
  int edge = -1;
  for (int x = 340; x < 940; ++x)
    if (test::near(p.at(x, 666), 38, 217, 64, 30)) edge = x;
  EXPECT_NEAR(edge, 340 + 150, 3);
  EXPECT_TRUE(test::near(p.at(700, 666), 26, 26, 26, 20));

  // With the dialog hidden by a click, the red box is in the middle of the view.
  r = test::runWindow({"--scene", "WindowTest", "--data-dir", data(), "--script",
                       script("at 0.2 click /Canvas/Dialog/Hide\n"), "--screenshot", shot("box"), "--at",
                       "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture q(shot("box"));
  ASSERT_TRUE(q.ok());
  EXPECT_GT(q.count(610, 350, 670, 420, [](auto c) { return c.r > 100 && c.g < 45 && c.b < 45; }),
            60 * 70 * 9 / 10);
  // The dialog's right margin now shows the scene (the left one has the blue ball behind it).
  EXPECT_EQ(q.count(760, 250, 876, 470, [](auto c) { return test::near(c, 31, 82, 199, 18); }), 0);
}

TEST_F(GameWindowTest, TheSameSceneDrawsThroughOpenGlEsAsAPhoneWould) {
  REQUIRE_DISPLAY();
  auto r =
      test::runWindow({"--scene", "WindowTest", "--data-dir", data(), "--script",
                       script("at 0.2 click /Canvas/Dialog/Hide\n"), "--screenshot", shot("es"), "--at", "1"},
                      {"CURBSIDE_OPENGL=es", "SDL_VIDEO_X11_FORCE_EGL=1"});
  if (r.err.find("cannot open a window with OpenGL ES") != std::string::npos)
    GTEST_SKIP() << "this display offers no OpenGL ES context";
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("OpenGL ES 3"), std::string::npos) << r.err;
  Picture p(shot("es"));
  ASSERT_TRUE(p.ok());
  EXPECT_GT(p.count(500, 2, 780, 30, [](auto c) { return c.b > 180 && c.b > c.r + 25; }), 280 * 28 * 9 / 10);
  EXPECT_GT(p.count(610, 350, 670, 420, [](auto c) { return c.r > 100 && c.g < 45 && c.b < 45; }),
            60 * 70 * 9 / 10);
  EXPECT_GT(p.count(340, 656, 480, 676, [](auto c) { return test::near(c, 38, 217, 64, 30); }),
            140 * 20 * 9 / 10);
}

TEST_F(GameWindowTest, AClickSentToTheWindowPressesTheButtonUnderIt) {
  REQUIRE_INPUT();
  // The script waits for the press to take effect, then ends the run.
  test::GameProcess game({"--scene", "WindowTest", "--data-dir", data(), "--script",
                          script("until inactive /Canvas/Dialog within 40\nafter 0.2 quit\n")});
  const std::string window = game.window();
  ASSERT_FALSE(window.empty()) << game.wait().err;
  // The Hide button: 200 x 64, 30 above the bottom of the 240 high dialog in the middle.
  for (int i = 0; i < 40 && !game.exited(); ++i) {
    test::xdotool({"mousemove", "--window", window, "640", "418", "click", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  auto r = game.wait();
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(GameWindowTest, AHeldThrottleKeyDrivesTheTaxiAndABrokenControlsFileFallsBackToTheDefaults) {
  REQUIRE_INPUT();
  dir.write("data/controls.json", "{\"keys\": {\"throttle\": [\"Up\", \"Warp\"]}}");
  test::GameProcess game({"--scene", "WindowTest", "--data-dir", data(), "--script",
                          script("at 0 say scene running\n"), "--seconds", "10", "--stats"});
  const std::string window = game.window();
  ASSERT_FALSE(window.empty()) << game.wait().err;
  test::xdotool({"windowfocus", "--sync", window});
  ASSERT_TRUE(game.waitForLog("scene running", 60)) << game.wait().err;
  test::xdotool({"keydown", "Up"});
  std::this_thread::sleep_for(std::chrono::seconds(3));
  test::xdotool({"keyup", "Up"});
  auto r = game.wait();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Key state is read every frame: three seconds of full throttle take the taxi well away.
  EXPECT_GT(drivenMetres(r.out), 5.0) << r.out;
  // One line names the file and the fault; the run goes on with the default keys (Up drove).
  int lines = 0;
  std::istringstream err(r.err);
  for (std::string line; std::getline(err, line);)
    if (line.find("controls.json") != std::string::npos) {
      ++lines;
      EXPECT_NE(line.find("\"keys\".\"throttle\": \"Warp\" is not a key name; using the default controls"),
                std::string::npos)
          << line;
    }
  EXPECT_EQ(lines, 1) << r.err;
}

TEST_F(GameWindowTest, AStalledProcessDoesNotCatchUpWithABurstOfFrameTime) {
  REQUIRE_INPUT();
  test::GameProcess game({"--scene", "WindowTest", "--data-dir", data(), "--seconds", "5", "--stats"});
  ASSERT_FALSE(game.window().empty()) << game.wait().err;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  game.pause(std::chrono::seconds(2));  // as a machine that hangs for two seconds
  auto r = game.wait();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(r.out, m, std::regex("frames covered ([0-9.]+) s of ([0-9.]+) s of real time")))
      << r.out;
  const double played = std::stod(m[1]), real = std::stod(m[2]);
  // The stalled frame counts as a tenth of a second, not two: the game falls behind the clock by the
  // stall instead of running two seconds of physics at once. (How much more it falls behind depends on
  // how slow the machine is, since every slow frame is clamped too; so no upper bound, only that the
  // game went on.)
  EXPECT_GT(real - played, 1.7) << r.out;
  EXPECT_GT(played, 0.5) << r.out;
}

TEST_F(GameWindowTest, SoundsPlayThroughTheMixerAndAMutedSourceIsSilent) {
  REQUIRE_DISPLAY();
  auto mixed = [&](bool mute) {
    test::TempDir content;
    content.write("build.json", R"({"scenes": ["Speaker"]})");
    content.write("scenes/Speaker.json", std::string(R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
      {"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "Horn", "loop": true, "playOnStart": true, "mute": )") +
                                             (mute ? "true" : "false") + "}]}]}");
    std::filesystem::create_directories(content.path() / "audio");
    std::filesystem::copy_file(std::filesystem::path(CURBSIDE_CONTENT_DIR) / "audio" / "Horn.wav",
                               content.path() / "audio" / "Horn.wav");
    const std::string out = (dir.path() / (mute ? "muted.raw" : "heard.raw")).string();
    auto r = test::runWindow({"--content", content.path().string(), "--data-dir", data(), "--seconds", "2"},
                             {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + out});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 44100u) << "the disk device wrote less than a quarter second";
    return std::count_if(bytes.begin(), bytes.end(), [](char b) { return b != 0; });
  };
  EXPECT_GT(mixed(false), 20000);
  EXPECT_EQ(mixed(true), 0);
}

TEST_F(GameWindowTest, SoundsPlacedInSpaceAreHeardOnTheirSide) {
  REQUIRE_DISPLAY();
  struct Case {
    const char* what;
    const char* clip;
    bool loop;  // a placed loop goes through the pitched loops' channel, a one-off through its own
    float x;    // metres to the right of the listener, which faces +z
  };
  const Case cases[] = {
      {"a passing car's loop on the right", "CarPass", true, 10.0f},
      {"a horn on the left", "Horn", false, -10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir content;
    content.write("build.json", R"({"scenes": ["Speaker"]})");
    content.write("scenes/Speaker.json", std::string(R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
      {"name": "Speaker", "position": [)") + std::to_string(c.x) +
                                             R"(, 0, 0], "components": [
        {"type": "AudioSource", "clip": ")" + c.clip +
                                             R"(", "spatial": true, "playOnStart": true, "loop": )" +
                                             (c.loop ? "true" : "false") + "}]}]}");
    std::filesystem::create_directories(content.path() / "audio");
    const std::string file = std::string(c.clip) + ".wav";
    std::filesystem::copy_file(std::filesystem::path(CURBSIDE_CONTENT_DIR) / "audio" / file,
                               content.path() / "audio" / file);
    const std::string out = (dir.path() / (file + ".raw")).string();
    auto r = test::runWindow({"--content", content.path().string(), "--data-dir", data(), "--seconds", "2"},
                             {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + out});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double energy[2] = {0.0, 0.0};
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      int16_t v;
      std::memcpy(&v, &bytes[i], sizeof v);
      energy[(i / 2) % 2] += static_cast<double>(v) * v;
    }
    const double near = c.x > 0 ? energy[1] : energy[0], far = c.x > 0 ? energy[0] : energy[1];
    EXPECT_GT(near, 1e9) << "hardly anything was heard";
    EXPECT_LT(far, near * 0.01);  // all but silent on the far side
  }
}

TEST_F(GameWindowTest, WithoutAnAudioDeviceTheGameRunsSilentAndSaysSoOnce) {
  REQUIRE_DISPLAY();
  auto r = test::runWindow({"--scene", "WindowTest", "--data-dir", data(), "--frames", "30"},
                           {"SDL_AUDIODRIVER=no-such-device"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  size_t first = r.err.find("no audio device");
  ASSERT_NE(first, std::string::npos) << r.err;
  EXPECT_NE(r.err.find("running silent", first), std::string::npos);
  EXPECT_EQ(r.err.find("no audio device", first + 1), std::string::npos) << r.err;
}

// --- the game's own scenes ------------------------------------------------------------------------------

TEST_F(GameWindowTest, StartUpShowsTheConsentDialogAndAClickOnAgreeIsStoredAndSurvivesClosing) {
  REQUIRE_INPUT();
  const std::string dialog = "/Adsmanager/AdCanvas/GDPRDialoge/Panel";
  const eng::ScreenRect panel = rectIn("StartUp", dialog);
  const eng::ScreenRect agree = rectIn("StartUp", dialog + "/Agree");
  eng::Color colour;
  {
    test::TestWorld w;
    ASSERT_TRUE(w.loadScene("StartUp"));
    w.seconds(0.5);
    colour = w.get<eng::UiPanel>(dialog).color;
  }
  auto r = test::runWindow(
      {"--scene", "StartUp", "--data-dir", data(), "--screenshot", shot("consent"), "--at", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture p(shot("consent"));
  ASSERT_TRUE(p.ok());
  // The panel's own colour along its left edge, inside its rect.
  const int x0 = static_cast<int>(panel.x) + 4, y0 = static_cast<int>(panel.y) + 4;
  const int h = static_cast<int>(panel.h) - 8;
  EXPECT_GT(
      p.count(x0, y0, x0 + 12, y0 + h,
              [&](auto c) { return test::near(c, pixel(colour.r), pixel(colour.g), pixel(colour.b), 10); }),
      12 * h * 9 / 10);

  test::GameProcess game({"--scene", "StartUp", "--data-dir", data(), "--stats"});
  const std::string window = game.window();
  ASSERT_FALSE(window.empty()) << game.wait().err;
  const std::string x = std::to_string(static_cast<int>(agree.x + agree.w / 2));
  const std::string y = std::to_string(static_cast<int>(agree.y + agree.h / 2));
  bool stored = false;
  for (int i = 0; i < 40 && !stored && !game.exited(); ++i) {
    test::xdotool({"mousemove", "--window", window, x, y, "click", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stored = test::runGame({"prefs", "--data-dir", data()}).out.find("GDPRPolicy=1") != std::string::npos;
  }
  EXPECT_TRUE(stored);
  game.close();
  auto end = game.wait(60);
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_NE(end.out.find("frame time:"), std::string::npos) << "a close goes the ordinary way out";
  EXPECT_NE(test::runGame({"prefs", "--data-dir", data()}).out.find("GDPRPolicy=1"), std::string::npos);
}

TEST_F(GameWindowTest, TheSplashBarIsFilledToItsFractionAndTheMenuAndGarageFollow) {
  REQUIRE_DISPLAY();
  consentGiven();
  const std::string bar = "/Canvas/Splash/BarFrame/LoadingBar";
  float fraction = 0;
  eng::ScreenRect rect;
  {
    test::TestWorld w;
    ASSERT_TRUE(w.loadScene("MainMenu"));
    w.seconds(4.0);
    fraction = w.get<eng::UiSlider>(bar).normalizedValue();
    rect = eng::UiRect::rectOf(w.object(bar), 1280, 720);
  }
  ASSERT_GT(fraction, 0.1f);
  ASSERT_LT(fraction, 0.9f);
  auto r = test::runWindow(
      {"--scene", "MainMenu", "--data-dir", data(), "--screenshot", shot("splash"), "--at", "4"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture p(shot("splash"));
  ASSERT_TRUE(p.ok());
  // The fill is the bar's amber; where it ends is the fraction of the bar's width.
  const int row = static_cast<int>(rect.y + rect.h / 2);
  int edge = -1;
  for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.w); ++x)
    if (test::near(p.at(x, row), 250, 186, 33, 25)) edge = x;
  EXPECT_NEAR(edge, rect.x + rect.w * fraction, rect.w * 0.02f);

  // After the splash, the menu: its play button in its own colour; pressed, the garage with a taxi.
  const eng::ScreenRect play = rectIn("MainMenu", "/Canvas/MainMenu/Play", 11);
  eng::Color playColour;
  {
    test::TestWorld w;
    ASSERT_TRUE(w.loadScene("MainMenu"));
    playColour = w.get<eng::UiImage>("/Canvas/MainMenu/Play").color;
  }
  r = test::runWindow(
      {"--scene", "MainMenu", "--data-dir", data(), "--screenshot", shot("menu"), "--at", "11.5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture menu(shot("menu"));
  ASSERT_TRUE(menu.ok());
  const int px = static_cast<int>(play.x) + 6, py = static_cast<int>(play.y) + 6;
  EXPECT_GT(menu.count(px, py, px + 40, py + 20,
                       [&](auto c) {
                         return test::near(c, pixel(playColour.r), pixel(playColour.g), pixel(playColour.b),
                                           12);
                       }),
            40 * 20 * 9 / 10);

  r = test::runWindow(
      {"--scene", "MainMenu", "--data-dir", data(), "--script",
       script("until active /Canvas/MainMenu within 30\nafter 0.3 click /Canvas/MainMenu/Play\n"),
       "--screenshot", shot("garage"), "--at", "13"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture garage(shot("garage"));
  ASSERT_TRUE(garage.ok());
  // The first taxi of the garage is the yellow cab, on the turntable in the middle of the screen.
  EXPECT_GT(garage.count(440, 220, 840, 500,
                         [](auto c) { return c.r > 150 && c.g > 100 && c.b < 60 && c.r > c.g; }),
            4000);
}

TEST_F(GameWindowTest, TheGarageTurntableTurnsTheTaxiRound) {
  REQUIRE_DISPLAY();
  consentGiven();
  // Steady frames: the same moments show the same turn on any machine. Three seconds apart at 18
  // degrees a second, the cab seen from behind has turned to show its side.
  const std::string garage =
      script("until active /Canvas/MainMenu within 30\nafter 0.3 click /Canvas/MainMenu/Play\n");
  std::vector<std::vector<bool>> yellow;
  for (const char* at : {"13", "16"}) {
    auto r = test::runWindow({"--scene", "MainMenu", "--data-dir", data(), "--script", garage, "--steady",
                              "--screenshot", shot(std::string("turn") + at), "--at", at});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture p(shot(std::string("turn") + at));
    ASSERT_TRUE(p.ok());
    auto& mask = yellow.emplace_back();
    for (int y = 220; y < 500; ++y)
      for (int x = 340; x < 940; ++x) {
        const auto c = p.at(x, y);
        mask.push_back(c.r > 150 && c.g > 100 && c.b < 60 && c.r > c.g);
      }
  }
  int before = 0, changed = 0;
  for (size_t i = 0; i < yellow[0].size(); ++i) {
    before += yellow[0][i] ? 1 : 0;
    changed += yellow[0][i] != yellow[1][i] ? 1 : 0;
  }
  ASSERT_GT(before, 4000) << "no cab on the turntable";
  EXPECT_GT(changed, before / 3) << "the cab's paint covers nearly the same pixels three seconds later";
}

TEST_F(GameWindowTest, TheLevelShowsSkyAboveAndTheTaxiInTheMiddleAndTheThrottleKeyDrivesIt) {
  REQUIRE_INPUT();
  consentGiven();
  const std::string start = script("at 0.5 click /Canvas/ObjectiveDialog/Box/StartButton\n");
  // Level 3 is played at a clear noon (the first is a rainy morning under a grey sky).
  auto r = test::runWindow({"--scene", "GamePlay", "--level", "2", "--data-dir", data(), "--script", start,
                            "--screenshot", shot("level"), "--at", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture p(shot("level"));
  ASSERT_TRUE(p.ok());
  // Sky between the top of the view and the horizon (under the banner, between the corner buttons).
  EXPECT_GT(p.count(300, 60, 1000, 170, [](auto c) { return c.b > 150 && c.b > c.r + 20; }), 3000);
  // The yellow cab straight ahead of the camera.
  EXPECT_GT(
      p.count(540, 300, 740, 500, [](auto c) { return c.r > 150 && c.g > 100 && c.b < 60 && c.r > c.g; }),
      3000);

  // The key goes down once the level runs (the script says so after the objective is confirmed): on a
  // busy machine the window can be up well before the level has started.
  test::GameProcess game({"--scene", "GamePlay", "--data-dir", data(), "--script",
                          script("at 0.5 click /Canvas/ObjectiveDialog/Box/StartButton\n"
                                 "after 0.1 say level running\n"),
                          "--seconds", "12", "--stats"});
  const std::string window = game.window();
  ASSERT_FALSE(window.empty()) << game.wait().err;
  test::xdotool({"windowfocus", "--sync", window});
  ASSERT_TRUE(game.waitForLog("level running", 60)) << game.wait().err;
  test::xdotool({"keydown", "Up"});
  std::this_thread::sleep_for(std::chrono::seconds(3));
  test::xdotool({"keyup", "Up"});
  auto end = game.wait();
  ASSERT_EQ(end.exitCode, 0) << end.err;
  EXPECT_GT(drivenMetres(end.out), 5.0) << end.out;
}

TEST_F(GameWindowTest, KeysPauseTheLevelOpenItsMapAndGoBackInTheMenu) {
  REQUIRE_INPUT();
  consentGiven();
  // The script follows what the keys do and says each step it has seen; each key is sent again until
  // its step shows, so a key that came while the level was still starting (or a busy machine) does no harm.
  test::GameProcess game({"--scene", "GamePlay", "--data-dir", data(), "--script",
                          script("at 0.5 click /Canvas/ObjectiveDialog/Box/StartButton\n"
                                 "until active /Canvas/PausedDialog within 60\n"
                                 "after 0 say step paused\n"
                                 "until inactive /Canvas/PausedDialog within 60\n"
                                 "after 0 say step resumed\n"
                                 "until active /BigMapCamera within 60\n"
                                 "after 0 say step map open\n"
                                 "until inactive /BigMapCamera within 60\n"
                                 "after 0 say step map closed\n"
                                 "after 0.2 quit\n")});
  const std::string window = game.window();
  ASSERT_FALSE(window.empty()) << game.wait().err;
  test::xdotool({"windowfocus", "--sync", window});
  const std::pair<const char*, const char*> steps[] = {
      {"p", "step paused"}, {"p", "step resumed"}, {"m", "step map open"}, {"m", "step map closed"}};
  for (const auto& [key, step] : steps) {
    for (int tries = 0; tries < 80 && !game.exited(); ++tries) {
      if (game.logSoFar().find(step) != std::string::npos) break;
      test::xdotool({"key", key});
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
  }
  auto r = game.wait(90);
  EXPECT_EQ(r.exitCode, 0) << r.err;

  // Escape is the back key: after the splash the menu's exit dialog opens.
  test::GameProcess menu({"--scene", "MainMenu", "--data-dir", data(), "--script",
                          script("until active /Canvas/ExitDialog within 40\nafter 0.2 quit\n")});
  const std::string menuWindow = menu.window();
  ASSERT_FALSE(menuWindow.empty()) << menu.wait().err;
  test::xdotool({"windowfocus", "--sync", menuWindow});
  for (int i = 0; i < 60 && !menu.exited(); ++i) {
    test::xdotool({"key", "Escape"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  r = menu.wait(60);
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
