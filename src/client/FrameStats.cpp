/*
 * Gives nearest-rank percentiles of the stored frame times and a one-line summary built from them.
 */
#include "client/FrameStats.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Str.h"

namespace client {

double FrameStats::percentile(double p) const {
  if (samples_.empty()) return 0.0;
  // A copy, as nth_element reorders what it works on.
  std::vector<double> sorted = samples_;
  const double clamped = std::clamp(p, 0.0, 1.0);
  // Ranks start at 1: p 0.5 of 5 samples gives ceil(2.5) = 3; p 0 gives 0, raised to 1 below.
  size_t rank = static_cast<size_t>(std::ceil(clamped * static_cast<double>(sorted.size())));
  rank = std::clamp<size_t>(rank, 1, sorted.size());
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(rank - 1), sorted.end());
  return sorted[rank - 1];
}

std::string FrameStats::summary() const {
  const double med = median(), p99 = percentile(0.99);
  return eng::str(count(), " frames, median ", eng::fixed(med * 1000.0, 2), " ms (",
                  med > 0 ? eng::fixed(1.0 / med, 0) : std::string("-"), " fps), 99th percentile ",
                  eng::fixed(p99 * 1000.0, 2), " ms");
}

}  // namespace client
