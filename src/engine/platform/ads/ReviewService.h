#pragma once
// The simulated in-app review service. A review flow is requested first; the request completes later,
// with review information or (as often as the ad settings' review/errorProbability says) an error.
// Launching the flow with that information opens the review sheet, which covers the game until the
// player closes it (closeReview()) or, headless, after review/showSeconds. Each piece of information can
// be launched once.
#include <cstdint>
#include <functional>
#include <set>

namespace eng {

class AdSimulation;

enum class ReviewError { None, ServiceUnavailable, InvalidRequest };

struct ReviewInfo {
  uint64_t id = 0;  // 0: no information
  bool valid() const { return id != 0; }
};

class ReviewService {
 public:
  using RequestDone = std::function<void(ReviewError error, const ReviewInfo& info)>;
  using LaunchDone = std::function<void(ReviewError error)>;

  explicit ReviewService(AdSimulation& sim) : sim_(sim) {}

  void requestReviewFlow(RequestDone done);
  // `done` (optional) runs when the sheet has closed, or at once-later with an error for information
  // that did not come from a successful request or was launched already.
  void launchReviewFlow(const ReviewInfo& info, LaunchDone done = {});

 private:
  AdSimulation& sim_;
  uint64_t nextId_ = 1;
  std::set<uint64_t> issued_;
};

}  // namespace eng
