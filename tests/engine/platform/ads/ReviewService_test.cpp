// The in-app review: a request completes later, with information to launch or with an error; a launched
// review sheet covers the game until it closes.
#include "engine/platform/ads/ReviewService.h"

#include <gtest/gtest.h>

#include "AdTestWorld.h"
#include "engine/ui/UiSystem.h"

namespace {

using adtest::AdWorld;

// Next is the button pressed while the sheet is up and again after it has closed; the refusal
// message names it by its full path.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "Next", "components": [{"type": "UiRect", "size": [200, 100]}, {"type": "UiButton"}]}]}]})";

TEST(ReviewService, RequestThatSucceedsLaunchesASheetThatClosesByItself) {
  AdWorld a(R"({"review": {"delay": 0.5, "errorProbability": 0, "showSeconds": 1}})", 1, kScene);
  auto& review = a.sim().review();
  auto& ui = a.w->system<eng::UiSystem>();
  // Both the 0.5 s request delay and the 1 s sheet have to run out at scale 0, so neither may be
  // counted in scaled time.
  a.w->setTimeScale(0);  // a result dialog stands the game still
  // Empty means that the callback has not run yet, which no error value could express, since None
  // is itself an answer.
  std::optional<eng::ReviewError> requested;
  eng::ReviewInfo info;
  review.requestReviewFlow([&](eng::ReviewError e, const eng::ReviewInfo& i) {
    requested = e;
    info = i;
  });
  EXPECT_FALSE(requested);
  a.w.seconds(0.5);
  ASSERT_EQ(requested, eng::ReviewError::None);
  ASSERT_TRUE(info.valid());

  bool closed = false;
  review.launchReviewFlow(info, [&](eng::ReviewError e) { closed = e == eng::ReviewError::None; });
  ASSERT_TRUE(a.sim().reviewOverlay());
  auto refused = ui.click("/Canvas/Next");
  EXPECT_EQ(refused.reason, "button /Canvas/Next is covered by the in-app review sheet");
  a.w.seconds(1);
  EXPECT_FALSE(a.sim().reviewOverlay());
  EXPECT_TRUE(ui.click("/Canvas/Next"));
  // The closing callback gets two more frames, so it need not arrive in the same frame in which
  // the overlay disappears.
  a.w.frames(2);
  EXPECT_TRUE(closed);

  // The same information cannot open a second sheet.
  std::optional<eng::ReviewError> again;
  review.launchReviewFlow(info, [&](eng::ReviewError e) { again = e; });
  a.w.frames(2);
  EXPECT_EQ(again, eng::ReviewError::InvalidRequest);
  EXPECT_FALSE(a.sim().reviewOverlay());
}

TEST(ReviewService, RequestThatFailsGivesAnErrorAndNothingToLaunch) {
  // A probability of 1 makes the failure certain, as 0 rules it out in the test above, so neither
  // outcome depends on chance.
  AdWorld a(R"({"review": {"delay": 0, "errorProbability": 1}})");
  std::optional<eng::ReviewError> requested;
  eng::ReviewInfo info;
  a.sim().review().requestReviewFlow([&](eng::ReviewError e, const eng::ReviewInfo& i) {
    requested = e;
    info = i;
  });
  a.w.frames(2);
  EXPECT_EQ(requested, eng::ReviewError::ServiceUnavailable);
  EXPECT_FALSE(info.valid());
  // No callback is passed here, so the overlay alone shows that nothing was launched.
  a.sim().review().launchReviewFlow(info);
  EXPECT_FALSE(a.sim().reviewOverlay());
}

}  // namespace
