#pragma once
// The game's seedable random generator (`--seed`). Integer draws exclude the upper bound
// (range(500, 1000) gives 500..999); float draws include both bounds. The sequence depends only on the
// seed, on every platform, so a seeded run is reproducible.
#include <cstdint>

#include "engine/platform/RandomStream.h"

namespace eng {

class Random {
 public:
  static void seed(uint64_t seed);
  static uint64_t currentSeed();
  // Uniform integer in [lo, hi); returns lo when hi <= lo.
  static int range(int lo, int hi);
  // Uniform float in [lo, hi], both ends possible.
  static float range(float lo, float hi);
  // Uniform float in [0, 1].
  static float value();
  static uint64_t nextBits();

  // The whole generator, to carry a run's sequence over exactly (a replay starts where its run did).
  using State = RandomStream::State;
  static State save();
  static void restore(const State& state);
};

}  // namespace eng
