// The curbside program as a player or a tester runs it: options, scripts, the content check and the
// preference tool, with their exit statuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/Process.h"
#include "support/TestWorld.h"

namespace {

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

TEST(Program, WrongOptionsExitTwoWithOneLineAndTheUsage) {
  for (auto args : std::vector<std::vector<std::string>>{{"--frames", "lots"},
                                                         {"--level", "12"},
                                                         {"--no-such-option"},
                                                         {"--seconds", "1", "--frames", "2"}}) {
    auto r = test::runGame(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_NE(r.err.find("curbside: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: curbside"), std::string::npos) << r.err;
  }
}

TEST(Program, ScriptRunsItsLinesAndExpectationsDecideTheExitStatus) {
  ContentCopy c;
  test::TempDir data;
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

  c.dir.write("fail.txt", "at 1 expect field /Clock DemoClock.countdown == 4\n");
  auto bad = test::runGame({"--headless", "--content", c.path(), "--data-dir", data.path().string(),
                            "--script", (c.dir.path() / "fail.txt").string()});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("fail.txt:1: expect field /Clock DemoClock.countdown == 4 failed: it is 3"),
            std::string::npos)
      << bad.err;

  c.dir.write("late.txt", "at 100 expect scene Start\n");
  auto late = test::runGame({"--headless", "--content", c.path(), "--data-dir", data.path().string(),
                             "--frames", "60", "--script", (c.dir.path() / "late.txt").string()});
  EXPECT_EQ(late.exitCode, 1);
  EXPECT_NE(late.err.find("late.txt:1: the run ended before this line ran"), std::string::npos) << late.err;

  c.dir.write("syntax.txt", "at 1 jump /Clock\n");
  auto syntax = test::runGame(
      {"--headless", "--content", c.path(), "--script", (c.dir.path() / "syntax.txt").string()});
  EXPECT_EQ(syntax.exitCode, 2);
  EXPECT_NE(syntax.err.find("syntax.txt:1: unknown action 'jump'"), std::string::npos) << syntax.err;
}

TEST(Program, CheckPassesOnSoundContentAndNamesTheProblemInABrokenCopy) {
  ContentCopy c;
  // The check holds content to what the game needs of it: the menu second, the level in the build order.
  c.dir.write("build.json", R"({"scenes": ["Start", "MainMenu", "GamePlay"]})");
  for (const char* scene : {"MainMenu", "GamePlay", "ModeSelection"})
    c.dir.write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
  auto good = test::runGame({"check", c.path()});
  EXPECT_EQ(good.exitCode, 0) << good.err;
  c.dir.write(
      "scenes/Next.json",
      R"({"objects": [{"name": "Arrived", "components": [{"type": "DemoClock", "countdown": "soon"}]}]})");
  auto broken = test::runGame({"check", c.path()});
  EXPECT_EQ(broken.exitCode, 2);
  EXPECT_NE(broken.err.find(
                "scenes/Next.json: /Arrived: DemoClock.countdown: expected a whole number, got \"soon\""),
            std::string::npos)
      << broken.err;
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
  EXPECT_EQ(r.out, "LastLevelUnLock=2\ntotalCoins=1500\n");
  EXPECT_EQ(test::runGame({"prefs", "set", "totalCoins", "many"}).exitCode, 2);
}

}  // namespace
