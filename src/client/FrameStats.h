#pragma once
// FrameStats: the frame times of a run, for the --stats summary (median and 99th percentile).
#include <string>
#include <vector>

namespace client {

class FrameStats {
 public:
  void add(double seconds) { samples_.push_back(seconds); }
  size_t count() const { return samples_.size(); }
  // Nearest-rank percentile, p in 0..1 (0.5 the median); 0 when there are no samples.
  double percentile(double p) const;
  double median() const { return percentile(0.5); }
  // "600 frames, median 3.21 ms (311 fps), 99th percentile 6.02 ms".
  std::string summary() const;

 private:
  std::vector<double> samples_;
};

}  // namespace client
