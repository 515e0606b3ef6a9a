/*
 * Hands out numbered review information and lets each number open the review sheet once. A request
 * draws its result immediately and delivers it after the configured delay; a launch must present
 * an id that is still in issued_.
 */
#include "engine/platform/ads/ReviewService.h"

#include "engine/core/Str.h"
#include "engine/platform/ads/AdSimulation.h"

namespace eng {

void ReviewService::requestReviewFlow(RequestDone done) {
  const ReviewBehaviour& b = sim_.config().review;
  bool failed = sim_.chance(b.errorProbability);
  ReviewInfo info;
  if (!failed) {
    // Ids count up from 1, so a failed request keeps id 0, which is never issued.
    info.id = nextId_++;
    issued_.insert(info.id);
  }
  sim_.record("review", "request", "", "", {{"result", failed ? "error" : "ok"}});
  sim_.later(b.delay, "review request", [done = std::move(done), failed, info] {
    if (done) done(failed ? ReviewError::ServiceUnavailable : ReviewError::None, info);
  });
}

void ReviewService::launchReviewFlow(const ReviewInfo& info, LaunchDone done) {
  auto finish = [this, &done](ReviewError error) {
    if (done) sim_.later(0, "review launch", [done, error] { done(error); });
  };
  // Erasing both checks and uses up the id: unknown, zero and already launched ids all erase
  // nothing. The id is spent even when another sheet is open.
  if (!issued_.erase(info.id)) {
    sim_.record("review", "launch", "", "", {{"result", "invalid review information"}});
    return finish(ReviewError::InvalidRequest);
  }
  // A sheet already open takes this launch's place: the player sees one sheet.
  bool opened = sim_.openReview([done] {
    if (done) done(ReviewError::None);
  });
  sim_.record("review", "launch", "", "",
              opened ? std::vector<std::pair<std::string, std::string>>{}
                     : std::vector<std::pair<std::string, std::string>>{
                           {"result", "a review sheet is open already"}});
  if (!opened) finish(ReviewError::None);
}

}  // namespace eng
