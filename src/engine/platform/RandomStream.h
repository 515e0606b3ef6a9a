#pragma once
// RandomStream: one seedable sequence of random draws, the generator behind Random. A system that must not
// disturb the game's own sequence (the simulated ad networks) keeps a stream of its own. The draws follow
// Random's rules: integer draws exclude the upper bound, float draws include both. The sequence depends only
// on the seed, on every platform.
#include <cstdint>

namespace eng {

class RandomStream {
 public:
  // The whole generator, to carry a sequence over exactly (a replay starts where its run did).
  struct State {
    uint64_t s[4];
    uint64_t seed;
    bool seeded;
  };

  RandomStream() = default;
  explicit RandomStream(uint64_t seed) { this->seed(seed); }

  void seed(uint64_t seed);
  uint64_t currentSeed() const { return state_.seed; }
  // Uniform integer in [lo, hi); returns lo when hi <= lo.
  int range(int lo, int hi);
  // Uniform float in [lo, hi], both ends possible.
  float range(float lo, float hi);
  // Uniform float in [0, 1].
  float value();
  // An unseeded stream draws as if seeded with 1.
  uint64_t nextBits();

  State save() const { return state_; }
  void restore(const State& state) { state_ = state; }

 private:
  State state_{};
};

}  // namespace eng
