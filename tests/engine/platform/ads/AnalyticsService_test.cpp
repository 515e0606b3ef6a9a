// Analytics events are appended as one JSON object per line to analytics.jsonl in the data folder.
#include "engine/platform/ads/AnalyticsService.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "AdTestWorld.h"

namespace {

// A line that isn't valid JSON, even an empty one, makes parse throw and so fails the test. A
// missing file gives an empty list, which the caller's size check catches.
std::vector<nlohmann::json> readLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(AnalyticsService, LevelEventsAreAppendedAsJsonLinesAcrossRuns) {
  test::TempDir data;
  test::TempDir content;
  for (int run = 0; run < 2; ++run) {
    test::WorldOptions o = adtest::contentWith(content, "{}", 1);
    // Both runs share this data folder, so the second world finds the file that the first one
    // left.
    o.dataDir = data.path();
    test::TestWorld w(o);
    auto& analytics = w->system<eng::AdSimulation>().analytics();
    // The frame count is part of each event: three frames here give 3, and two more before the
    // second event give 5.
    w.frames(3);
    EXPECT_EQ(analytics.logLevelStart("level_start", {{"level_index", 1}}), eng::AnalyticsResult::Ok);
    w.frames(2);
    EXPECT_EQ(analytics.logLevelComplete("level_complete", {{"level_index", run + 1}}),
              eng::AnalyticsResult::Ok);
  }
  auto lines = readLines(data.path() / "analytics.jsonl");
  // Two events in each of two runs; a file started afresh by the second run would hold two lines.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], nlohmann::json::parse(
                          R"({"event": "level_start", "level": "level_start", "params": {"level_index": 1},
                              "frame": 3})"));
  EXPECT_EQ(lines[1],
            nlohmann::json::parse(
                R"({"event": "level_complete", "level": "level_complete", "params": {"level_index": 1},
                              "frame": 5})"));
  EXPECT_EQ(lines[3]["params"]["level_index"], 2);  // the second run added to the file
}

TEST(AnalyticsService, UnwritableFileIsOneErrorLineAndTheGameGoesOn) {
  adtest::AdWorld a;
  auto& analytics = a.sim().analytics();
  std::filesystem::create_directories(analytics.file());  // a folder where the file should be
  // Both calls report the failure to the caller, but the log gets one line for the two, so a game
  // that sends many events doesn't flood it.
  EXPECT_EQ(analytics.logLevelStart("level_start", {{"level_index", 1}}), eng::AnalyticsResult::NotWritten);
  EXPECT_EQ(analytics.logLevelComplete("level_complete", {{"level_index", 1}}),
            eng::AnalyticsResult::NotWritten);
  auto errors = a.w.errors();
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("cannot write analytics events to "), std::string::npos);
  EXPECT_EQ(a.sim().records().size(), 2u);  // still recorded for the runner
}

}  // namespace
