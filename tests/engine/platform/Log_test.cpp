// Every log line is one line of visible text: control characters and bytes that are not UTF-8 are
// escaped where lines are written, so a quoted value cannot forge a line or steer a terminal.
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Application.h"
#include "support/TestWorld.h"

namespace {

using namespace std::string_literals;

struct Case {
  std::string text, line;
};

class LogLine : public ::testing::TestWithParam<Case> {};

TEST_P(LogLine, ShowsControlsAndBrokenBytesAsEscapesAndKeepsTheRest) {
  test::TestWorld w;  // captures the log instead of printing it
  w.clearLog();
  eng::Log::info(GetParam().text);
  ASSERT_EQ(w.log().size(), 1u);
  EXPECT_EQ(w.log()[0], GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LogLine,
    ::testing::Values(
        Case{"plain words, a \\ and \"quotes\"", "plain words, a \\ and \"quotes\""},
        Case{"Straße — 東京 🚕 \u00a0nbsp", "Straße — 東京 🚕 \u00a0nbsp"},
        Case{"one\nwarning: forged", "one\\nwarning: forged"}, Case{"a\r\tb", "a\\r\\tb"},
        Case{"\x1b[2Jred\x7f", "\\x1b[2Jred\\x7f"}, Case{"nul\0here"s, "nul\\x00here"},
        Case{"c1 \xc2\x9b"
             "31m \xc2\x85",
             "c1 \\u009b31m \\u0085"},
        // Not UTF-8: a stray continuation, a cut sequence, an overlong form, a surrogate, past U+10FFFF.
        Case{"\x80 \xff", "\\x80 \\xff"}, Case{"cut \xe2\x82", "cut \\xe2\\x82"},
        Case{"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80", "\\xc0\\xaf \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"}));

TEST(Log, ARefusedLinkWithANewlineIsOneLineInTheSinksAndTheFile) {
  test::TestWorld w;
  test::TempDir dir;
  ASSERT_TRUE(eng::Log::setFile(dir.path() / "game.log"));
  w.clearLog();
  EXPECT_FALSE(w->app().openLink("https://example.com/\nerror: forged line"));
  eng::Log::setFile({});
  const std::string expected =
      "warning: not opening link 'https://example.com/\\nerror: forged line': only http, https and market "
      "addresses are opened";
  EXPECT_EQ(w.log(), std::vector<std::string>{expected});
  EXPECT_TRUE(w.errors().empty());
  std::ifstream in(dir.path() / "game.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, std::vector<std::string>{expected});
}

}  // namespace
