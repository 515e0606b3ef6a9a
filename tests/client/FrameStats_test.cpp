// Frame time figures: nearest-rank percentiles over every frame of the run.
#include "client/FrameStats.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameStats, MedianAndNinetyNinthPercentileByNearestRank) {
  client::FrameStats s;
  EXPECT_EQ(s.median(), 0.0);
  for (int i = 100; i >= 1; --i) s.add(i / 1000.0);  // 1..100 ms, in any order
  EXPECT_DOUBLE_EQ(s.median(), 0.050);
  EXPECT_DOUBLE_EQ(s.percentile(0.99), 0.099);
  EXPECT_DOUBLE_EQ(s.percentile(1.0), 0.100);
  EXPECT_DOUBLE_EQ(s.percentile(0.0), 0.001);
  s.add(5.0);  // one stall moves the tail, not the median
  EXPECT_DOUBLE_EQ(s.median(), 0.051);
  EXPECT_EQ(s.summary(), "101 frames, median 51.00 ms (20 fps), 99th percentile 100.00 ms");
}

}  // namespace
