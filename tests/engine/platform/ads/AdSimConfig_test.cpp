// The ad settings file: every problem is one line naming the file, the place and what is wrong, the
// setting keeps its default, and everything valid in the same file still applies.
#include "engine/platform/ads/AdSimConfig.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "AdTestWorld.h"

namespace {

using eng::AdFormat;
using eng::AdNetworkId;

TEST(AdSimConfig, BrokenSettingsGiveOneLinePerProblemAndKeepTheirDefaults) {
  adtest::AdWorld a(R"({
    "admob": {"interstitial": {"fill": 1.5, "loadDelay": 0.25, "failure": 7},
              "banner": {"fill": 0.5, "showSeconds": 2}, "video": {}},
    "chartboost": {"banner": {"fill": 1}, "interstitial": {"fil": 0, "showSeconds": "long"}},
    "admobb": {},
    "audience": [],
    "orvid": {"placements": {"Banner": "banner", "video": "popup"}},
    "review": {"errorProbability": -1, "delay": 4}
  })");
  // Kept in sorted order to match the sorted errors below. Neighbouring literals without a comma
  // join into one message, so a forgotten comma would merge two entries.
  std::vector<std::string> expected = {
      "error: ads-sim.json: /admob/banner/showSeconds: only interstitial and rewarded ads cover the screen",
      "error: ads-sim.json: /admob/interstitial/failure: expected a text, got 7",
      "error: ads-sim.json: /admob/interstitial/fill: expected a number from 0 to 1, got 1.5",
      "error: ads-sim.json: /admob/video: admob has no such format (expected banner, interstitial, rewarded, "
      "native)",
      "error: ads-sim.json: /admobb: unknown section (expected admob, audience, applovin, chartboost, orvid, "
      "review)",
      "error: ads-sim.json: /audience: expected an object of formats (banner, interstitial, rewarded)",
      "error: ads-sim.json: /chartboost/banner: chartboost has no such format (expected interstitial)",
      "error: ads-sim.json: /chartboost/interstitial/fil: unknown setting (expected fill, loadDelay, "
      "failure, "
      "showSeconds)",
      "error: ads-sim.json: /chartboost/interstitial/showSeconds: expected a number from 0 to 3600, got "
      "\"long\"",
      "error: ads-sim.json: /orvid/placements/video: expected banner, interstitial or rewarded, got "
      "\"popup\"",
      "error: ads-sim.json: /review/errorProbability: expected a number from 0 to 1, got -1",
  };
  // Sorting keeps the test independent of the order in which problems are reported. It compares
  // bytes, so /admob/video comes before /admobb, as a slash sorts before a letter.
  auto errors = a.w.errors();
  std::sort(errors.begin(), errors.end());
  EXPECT_EQ(errors, expected);

  const eng::AdSimConfig& c = a.sim().config();
  // An untouched config supplies the expected defaults for settings whose value this test does not
  // need to know.
  const eng::AdSimConfig defaults;
  // Broken values keep the default; valid neighbours apply.
  EXPECT_EQ(c.behaviour(AdNetworkId::Admob, AdFormat::Interstitial).fill, 1.0f);
  EXPECT_EQ(c.behaviour(AdNetworkId::Admob, AdFormat::Interstitial).failure,
            defaults.behaviour(AdNetworkId::Admob, AdFormat::Interstitial).failure);
  EXPECT_EQ(c.behaviour(AdNetworkId::Admob, AdFormat::Interstitial).loadDelay, 0.25f);
  // This banner also has a rejected showSeconds, so one bad setting must not discard the rest of
  // its section.
  EXPECT_EQ(c.behaviour(AdNetworkId::Admob, AdFormat::Banner).fill, 0.5f);
  EXPECT_EQ(c.behaviour(AdNetworkId::Chartboost, AdFormat::Interstitial).showSeconds,
            defaults.behaviour(AdNetworkId::Chartboost, AdFormat::Interstitial).showSeconds);
  EXPECT_EQ(c.review.errorProbability, 0.0f);
  // The delay sits beside the rejected probability. Exact comparison works here because 4, 0.25
  // and 0.5 have exact float values.
  EXPECT_EQ(c.review.delay, 4.0f);
  // A placement list replaces the defaults; its broken entry is left out.
  EXPECT_EQ(c.orvidPlacements.size(), 1u);
  EXPECT_EQ(c.orvidPlacements.count("Banner"), 1u);
}

TEST(AdSimConfig, UnreadableJsonIsOneLineAndEverythingStaysDefault) {
  // The comma before the closing brace on the second line makes the text invalid JSON, after a
  // fill of 0 has already been given.
  adtest::AdWorld a("{\n  \"admob\": {\"banner\": {\"fill\": 0,}}\n");
  auto errors = a.w.errors();
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // column is left open.
  EXPECT_EQ(errors[0].rfind("error: ads-sim.json: line 2, column ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("every ad setting keeps its default"), std::string::npos);
  // The 0 ahead of the syntax error must not be applied: a file that fails to parse changes
  // nothing, not even the part that was well formed.
  EXPECT_EQ(a.sim().config().behaviour(AdNetworkId::Admob, AdFormat::Banner).fill, 1.0f);
}

TEST(AdSimConfig, ShippedSettingsAreValid) {
  std::vector<std::string> problems;
  // Problems are gathered in a list here instead of being read from a world's log, so the shipped
  // file can be checked without starting one.
  eng::AdSimConfig::load(std::filesystem::path(CURBSIDE_CONTENT_DIR) / "ads-sim.json", "ads-sim.json",
                         problems);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  // An empty problem list does not by itself show that there was a file to read, so its presence
  // is checked separately.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(CURBSIDE_CONTENT_DIR) / "ads-sim.json"));
}

}  // namespace
