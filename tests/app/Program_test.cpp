// The curbside program as a player or a tester runs it: options, scripts, the content check and the
// preference tool, with their exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "support/Process.h"
#include "support/TestWorld.h"

namespace {

// Starts the game through test::runGame with a list of arguments and judges it by its exit status
// and what it prints. ContentCopy supplies a small content folder that a test can extend or
// overwrite before a run, and a separate temporary folder usually holds the preferences, so runs
// that share it also share what was saved. Across these tests 0 means success, 1 a failed
// expectation or a refused write, and 2 wrong input. The last test also opens the preference store
// inside the test itself, to stand in for a running game.
struct ContentCopy {
  test::TempDir dir;
  ContentCopy() {
    dir.write("build.json", R"({"scenes": ["Start", "Next"]})");
    dir.write("scenes/Start.json", R"({"objects": [{"name": "Clock",
      "components": [{"type": "DemoClock", "countdown": 3, "tickPeriod": 1}]}]})");
    dir.write("scenes/Next.json", R"({"objects": [{"name": "Arrived"}]})");
  }
  std::string path() const { return dir.path().string(); }
};

TEST(Program, WrongOptionsExitTwoWithTheirOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // The limits are one day of game time: 86400 s at 60 frames a second gives the 5184000 frames
  // named in the --frames line.
  for (const Case& c : std::vector<Case>{
           {{"--frames", "lots"}, "--frames: 'lots' is not a whole number of 0 or more"},
           {{"--level", "12"}, "--level: 12 is out of range (levels are 0 to 9)"},
           {{"--no-such-option"}, "unknown option '--no-such-option'"},
           {{"--seconds", "1", "--frames", "2"}, "give --seconds or --frames, not both"},
           {{"--taxi"}, "--taxi needs a value"},
           {{"--replay", "run.replay", "--level", "2"},
            "--replay plays the level, taxi and seed it recorded; leave out --scene, --level, --taxi and "
            "--seed"},
           // Past a day these once overflowed the frame count to nothing and the run exited 0.
           {{"--seconds", "1e18"}, "--seconds: 1e18 is more than a day of game time (86400 s)"},
           {{"--seconds", "1e30"}, "--seconds: 1e30 is more than a day of game time (86400 s)"},
           {{"--frames", "99999999999999999999"},
            "--frames: 99999999999999999999 is more than a day of game time (5184000 frames)"},
           {{"--screenshot", "x.png", "--at", "1e9"}, "--at: 1e9 is more than a day of game time (86400 s)"},
           {{"check", "--headless"}, "--headless only applies when playing"},
           {{"--autopilot", "--free-ride", "--rides", "0"},
            "--rides: '0' is not a whole number from 1 to 100000"},
           {{"--autopilot", "--rides", "3"}, "--rides needs --autopilot --free-ride"},
       }) {
    auto r = test::runGame(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[0];
    // The whole error output is compared, so a second line or a stray log message fails the case
    // too.
    EXPECT_EQ(r.err, "curbside: " + c.line + "; see `curbside --help`\n");
  }
  // Words that name no command at all get the whole usage after their line; --help gets it alone.
  for (auto word : {"chekc", "prefs get"}) {
    // Splits the words into separate arguments, so "prefs get" arrives as two, while the error
    // line is expected to show them joined again by a space.
    std::vector<std::string> args;
    std::istringstream words(word);
    for (std::string w; words >> w;) args.push_back(w);
    auto r = test::runGame(args);
    EXPECT_EQ(r.exitCode, 2);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the usage text open.
    EXPECT_EQ(r.err.rfind(std::string("curbside: unknown command '") + word + "'\nusage: curbside", 0), 0u)
        << r.err;
  }
  auto help = test::runGame({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Usage that was asked for goes to standard output; after an unknown command it goes to the
  // error output.
  EXPECT_EQ(help.out.rfind("usage: curbside", 0), 0u);
}

TEST(Program, ScriptRunsItsLinesAndExpectationsDecideTheExitStatus) {
  ContentCopy c;
  test::TempDir data;
  // The set and the expect at 1 s share a time, and the scene starts with a tickPeriod of 1, so
  // finding 2 shows that lines due together run in written order. Launch number 1 and demoLaunches
  // == 1 need an unused data folder, so this run has to come before the others that share it.
  // Frame 200 is about 3.3 s, after the load at 2.5 s.
  c.dir.write("pass.txt", R"(# a script that holds
at 0.5 expect scene Start
at 0.5 expect log "demo: launch number 1"
at 1 set /Clock DemoClock.tickPeriod 2
at 1 expect field /Clock DemoClock.tickPeriod == 2
after 1 call /Clock DemoClock.Tick
at 2.5 expect pref demoLaunches == 1
at 2.5 load Next
until exists /Arrived within 1
frame 200 expect scene Next
)");
  auto ok = test::runGame({"--headless", "--content", c.path(), "--data-dir", data.path().string(),
                           "--script", (c.dir.path() / "pass.txt").string()});
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_NE(ok.err.find("scene loaded: Next"), std::string::npos);

  // The countdown starts at 3 and is still 3 after one second, so expecting 4 must fail, and the
  // message has to give the value that was found.
  c.dir.write("fail.txt", "at 1 expect field /Clock DemoClock.countdown == 4\n");
  auto bad = test::runGame({"--headless", "--content", c.path(), "--data-dir", data.path().string(),
                            "--script", (c.dir.path() / "fail.txt").string()});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("fail.txt:1: expect field /Clock DemoClock.countdown == 4 failed: it is 3"),
            std::string::npos)
      << bad.err;

  // Sixty frames are one second of game time, so the line due at 100 s never gets its turn. A
  // script with lines left over counts as failed, otherwise an expectation that was never tested
  // would look like a pass.
  c.dir.write("late.txt", "at 100 expect scene Start\n");
  auto late = test::runGame({"--headless", "--content", c.path(), "--data-dir", data.path().string(),
                             "--frames", "60", "--script", (c.dir.path() / "late.txt").string()});
  EXPECT_EQ(late.exitCode, 1);
  EXPECT_NE(late.err.find("late.txt:1: the run ended before this line ran"), std::string::npos) << late.err;

  c.dir.write("syntax.txt", "at 1 jump /Clock\n");
  auto syntax = test::runGame(
      {"--headless", "--content", c.path(), "--script", (c.dir.path() / "syntax.txt").string()});
  // A script that cannot be read is wrong input and gives 2, unlike the 1 of an expectation that
  // did not hold.
  EXPECT_EQ(syntax.exitCode, 2);
  EXPECT_NE(syntax.err.find("syntax.txt:1: unknown action 'jump'"), std::string::npos) << syntax.err;
}

TEST(Program, BadScriptsAndTaxisExitTwoWithALineNamingTheFileOrOption) {
  ContentCopy c;
  test::TempDir data;
  // Replaces the list from ContentCopy so that Taxis is a scene the game can start in or load
  // later.
  c.dir.write("build.json", R"({"scenes": ["Start", "Next", "Taxis"]})");
  // Two entries in the taxis list make 0 and 1 the valid numbers, which is the range the error
  // lines below quote.
  c.dir.write("scenes/Taxis.json", R"({"objects": [
    {"name": "Player", "components": [{"type": "PlayerController", "taxis": ["/Cab0", "/Cab1"]}]},
    {"name": "Cab0", "active": false}, {"name": "Cab1", "active": false}]})");
  // Writing a file inside it is what makes the folder exist for the first case.
  c.dir.write("folder/inside.txt", "at 1 quit\n");
  struct Case {
    std::string script;  // empty: no script
    std::vector<std::string> options;
    std::string line;  // the error line after "error: "; '@' stands for the script's path
  };
  // Bytes are counted from 1 within the script line. In the tickPeriod line the text up to and
  // including caf takes 53 bytes, so the \xC3 is byte 54; it opens a two-byte character, and the
  // bracket after it cannot complete one.
  for (const Case& k : std::vector<Case>{
           // A folder opened as a stream and ran as an empty script.
           {"", {"--script", (c.dir.path() / "folder").string()}, "@: is a folder, not a script"},
           // The expect's failure line dumped the literal and the JSON writer threw: exit 134.
           {"at 0.5 say fine\nat 1 expect field /Clock DemoClock.tickPeriod == \"caf\xC3(\"\n",
            {},
            "@:2: byte 54 of the line is not UTF-8 text"},
           {"at 1 say \"\xFF\"\n", {}, "@:1: byte 11 of the line is not UTF-8 text"},
           // A double past a long long was converted to the frame number.
           {"frame 1e30 quit\n", {}, "@:1: 'frame' needs a whole frame number from 0 to 5184000 (a day)"},
           {"at 1e30 quit\n", {}, "@:1: 'at' needs a number of seconds from 0 to 86400 (a day)"},
           {"at 1 drive throttle=1e300\n", {}, "@:1: drive: 'throttle=1e300' is out of range (0 to 1)"},
           {"at 1 drive steer=-2\n", {}, "@:1: drive: 'steer=-2' is out of range (-1 to 1)"},
           {"at 1 hold\n", {}, "@:1: hold needs one key name"},
           {"at 1 release warp\n", {}, "@:1: unknown key 'warp'"},
           // The scene says which taxis there are: at the start, or when a later scene brings them.
           {"",
            {"--scene", "Taxis", "--taxi", "2"},
            "--taxi: 2 is out of range (scene Taxis holds taxis 0 to 1)"},
           {"at 0.5 load Taxis\nat 5 quit\n",
            {"--taxi", "7"},
            "--taxi: 7 is out of range (scene Taxis holds taxis 0 to 1)"},
       }) {
    std::vector<std::string> args = {"--headless", "--content", c.path(), "--data-dir", data.path().string()};
    std::string file;
    // A case without script text either brings its own --script among its options, as the folder
    // case does, or runs with none.
    if (!k.script.empty()) {
      c.dir.write("bad.txt", k.script);
      file = (c.dir.path() / "bad.txt").string();
      args.insert(args.end(), {"--script", file});
    }
    args.insert(args.end(), k.options.begin(), k.options.end());
    auto r = test::runGame(args);
    EXPECT_EQ(r.exitCode, 2) << k.line << "\n" << r.err;
    std::string line = "error: " + k.line + "\n";
    // The path is looked up in the final arguments, so it works for bad.txt and for the folder
    // alike. A case whose line holds '@' must therefore pass --script in one of the two ways, or
    // the search would run off the end of the list.
    if (size_t at = line.find('@'); at != std::string::npos)
      line.replace(at, 1, *(std::find(args.begin(), args.end(), "--script") + 1));
    EXPECT_NE(r.err.find(line), std::string::npos) << "wanted: " << line << "got:\n" << r.err;
  }
  // The highest number in the range is accepted, which pins the upper bound from the other side;
  // ten frames are enough to end the run.
  auto fits = test::runGame({"--headless", "--content", c.path(), "--data-dir", data.path().string(),
                             "--scene", "Taxis", "--taxi", "1", "--frames", "10"});
  EXPECT_EQ(fits.exitCode, 0) << fits.err;
}

// The back key opens the menu's exit dialog on each key-down; a key line that stayed down made every
// later one do nothing.
TEST(Program, KeyLinesPressAndLetGoSoTheSameKeyWorksAgainWhileHoldKeepsItDown) {
  test::TempDir dir, data;
  // Clicking No closes the dialog between key lines, so finding it active again proves that a new
  // key-down arrived. In the held part the outcome is reversed: a key line sent while escape is
  // still held must leave the dialog closed, and it opens again once release has let the key go.
  dir.write("keys.txt", R"(until active /Canvas/MainMenu within 30
after 0.5 key escape
after 0.2 expect active /Canvas/ExitDialog
after 0 click /Canvas/ExitDialog/Box/No
after 0.2 expect inactive /Canvas/ExitDialog
after 0 key escape
after 0.2 expect active /Canvas/ExitDialog
# on the very next frame after a key line the key goes down once more
after 0 key escape
after 0.01 click /Canvas/ExitDialog/Box/No
after 0 key escape
after 0.2 expect active /Canvas/ExitDialog
# a held key gives one key-down until it is let go
after 0 click /Canvas/ExitDialog/Box/No
after 0.2 hold escape
after 0.2 expect active /Canvas/ExitDialog
after 0 click /Canvas/ExitDialog/Box/No
after 0.2 key escape
after 0.2 expect inactive /Canvas/ExitDialog
after 0 release escape
after 0.2 key escape
after 0.2 expect active /Canvas/ExitDialog
)");
  auto r = test::runGame({"--headless", "--scene", "MainMenu", "--data-dir", data.path().string(), "--script",
                          (dir.path() / "keys.txt").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(Program, CheckPassesOnSoundContentAndNamesTheProblemInABrokenCopy) {
  ContentCopy c;
  // The check holds content to what the game needs of it: the menu second, the level in the build order.
  c.dir.write("build.json", R"({"scenes": ["Start", "MainMenu", "GamePlay"]})");
  for (const char* scene : {"MainMenu", "GamePlay", "ModeSelection"})
    c.dir.write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
  auto good = test::runGame({"check", c.path()});
  EXPECT_EQ(good.exitCode, 0) << good.err;
  // Next is no longer in the build order, so the error expected below also shows that the check
  // reads scene files the list does not name.
  c.dir.write(
      "scenes/Next.json",
      R"({"objects": [{"name": "Arrived", "components": [{"type": "DemoClock", "countdown": "soon"}]}]})");
  auto broken = test::runGame({"check", c.path()});
  EXPECT_EQ(broken.exitCode, 2);
  EXPECT_NE(broken.err.find(
                "scenes/Next.json: /Arrived: DemoClock.countdown: expected a whole number, got \"soon\""),
            std::string::npos)
      << broken.err;
  // The content the game ships with has to pass the same check, so a mistake in a real scene fails
  // this test.
  auto shipped = test::runGame({"check", CURBSIDE_CONTENT_DIR});
  EXPECT_EQ(shipped.exitCode, 0) << shipped.err;
}

TEST(Program, PrefsToolPrintsSortedValuesAndSetsOne) {
  test::TempDir data;
  EXPECT_EQ(
      test::runGame({"prefs", "set", "totalCoins", "1500", "--data-dir", data.path().string()}).exitCode, 0);
  EXPECT_EQ(
      test::runGame({"prefs", "set", "LastLevelUnLock", "2", "--data-dir", data.path().string()}).exitCode,
      0);
  auto r = test::runGame({"prefs", "--data-dir", data.path().string()});
  EXPECT_EQ(r.exitCode, 0);
  // totalCoins was set first but is listed second, so the order comes from sorting and not from
  // the order of writing.
  EXPECT_EQ(r.out, "LastLevelUnLock=2\ntotalCoins=1500\n");
  EXPECT_EQ(test::runGame({"prefs", "set", "totalCoins", "many"}).exitCode, 2);
}

// A key can hold any text, but the listing shows one line per key: no key can forge another entry.
TEST(Program, PrefsListingEscapesKeysThatCouldForgeALine) {
  test::TempDir data;
  ASSERT_EQ(
      test::runGame({"prefs", "set", "a\ntotalCoins=99", "1", "--data-dir", data.path().string()}).exitCode,
      0);
  // The percent sign has to be escaped as well, or a key containing the literal text %3D would be
  // listed just like one containing an equals sign.
  ASSERT_EQ(test::runGame({"prefs", "set", "b=c%", "2", "--data-dir", data.path().string()}).exitCode, 0);
  EXPECT_EQ(test::runGame({"prefs", "--data-dir", data.path().string()}).out,
            "a%0AtotalCoins%3D99=1\nb%3Dc%25=2\n");
}

// While the game holds the folder, the tool refuses in one line and changes nothing; once the game has
// let go, the same set goes through.
TEST(Program, PrefsSetBesideARunningGameRefusesAndChangesNothing) {
  test::TempDir data;
  {
    // The store holds the folder for as long as it lives, so the closing brace of this block is
    // the moment the game lets go.
    eng::PreferenceStore game(data.path());
    game.setInt("totalCoins", 1500);
    // Puts 1500 on disk before the tool is tried, so the later read can tell an untouched value
    // from an overwritten one.
    ASSERT_TRUE(game.flush());
    auto r = test::runGame({"prefs", "set", "totalCoins", "9", "--data-dir", data.path().string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "curbside: the game is running on " + data.path().string() +
                         "; close it and set totalCoins again (nothing was changed)\n");
  }
  // This store is a temporary that is gone at the end of the statement. Given a name, it would
  // still hold the folder and the next set would be refused.
  EXPECT_EQ(eng::PreferenceStore(data.path()).getInt("totalCoins"), 1500);
  EXPECT_EQ(test::runGame({"prefs", "set", "totalCoins", "9", "--data-dir", data.path().string()}).exitCode,
            0);
  EXPECT_EQ(eng::PreferenceStore(data.path()).getInt("totalCoins"), 9);
}

}  // namespace
