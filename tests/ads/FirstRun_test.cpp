// The game from a fresh data folder, as a process: the consent dialog, the answer, the menu three seconds
// later, and what the ad networks and the analytics service were told on the way.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "support/Process.h"
#include "support/TestWorld.h"

namespace {

// A file that cannot be opened gives an empty vector, because the first getline already fails; the
// checks on emptiness and size in the test therefore also catch a file the game never wrote.
std::vector<std::string> lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Index of the first line that contains `text`, or -1.
int find(const std::vector<std::string>& all, const std::string& text) {
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

}  // namespace

TEST(FirstRun, ConsentDialogThenAgreeReachesTheMenuWithTheRequestsAndEventsRecorded) {
  test::TempDir data;
  auto run = test::runGame({"--headless", "--seed", "7", "--data-dir", data.path().string(), "--script",
                            std::string(CURBSIDE_TEST_DIR) + "/ads/scripts/first_run_agree.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("scene loaded: MainMenu"), std::string::npos) << run.err;

  auto requests = lines(data.path() / "ad-requests.txt");
  ASSERT_FALSE(requests.empty());
  int firstInterstitial = find(requests, "admob load interstitial 'fake-admob-interstitial' npa=1");
  int gdpr = find(requests, "chartboost consent gdpr=behavioral");
  int afterAnswer = find(requests, "admob load interstitial 'fake-admob-interstitial' npa=0");
  // The result is used as a subscript next, so -1 (not found) has to end the test here.
  ASSERT_GE(firstInterstitial, 0);
  // stoi reads the number that opens the line and stops at the first character that is not a
  // digit, so "2.9 admob ..." would count as 2 and pass.
  EXPECT_LT(std::stoi(requests[firstInterstitial]), 3) << "requested at start-up, before any answer";
  // As firstInterstitial is at least 0 by now, this also rules out -1 for gdpr. The comparisons
  // with gdpr below then fail for a request that was not found as well as for one that came too
  // early.
  ASSERT_GT(gdpr, firstInterstitial);
  // The two consent lines must be neighbours. substr drops the leading number up to the first
  // space, which is why the expected text starts with a space.
  EXPECT_EQ(requests[gdpr + 1].substr(requests[gdpr + 1].find(' ')), " chartboost consent ccpa=opt-in-sale");
  EXPECT_GT(find(requests, "applovin consent consent=true"), gdpr);
  EXPECT_GT(find(requests, "orvid metadata 'gdpr' consent=true"), gdpr);
  EXPECT_GT(find(requests, "audience create banner 'fake-audience-banner'"), gdpr);
  // find returns the first match, so this shows that no npa=0 interstitial load came before the
  // consent line.
  EXPECT_GT(afterAnswer, gdpr);
  EXPECT_EQ(find(requests, "applovin-sdk-key"), -1);

  auto events = lines(data.path() / "analytics.jsonl");
  // The size is asserted first because both entries are indexed and parsed below; a third event
  // would fail the test too.
  ASSERT_EQ(events.size(), 2u);
  auto start = nlohmann::json::parse(events[0]), complete = nlohmann::json::parse(events[1]);
  EXPECT_EQ(start["event"], "level_start");
  EXPECT_EQ(start["level"], "level_start");
  EXPECT_EQ(start["params"]["level_index"], 1);
  EXPECT_EQ(complete["event"], "level_complete");
  EXPECT_EQ(complete["level"], "level_complete");
  EXPECT_EQ(complete["params"]["level_index"], 1);
}
