#include "engine/platform/Random.h"

namespace eng {
namespace {
// xoshiro256** seeded through splitmix64: small, fast and fully specified.
struct Generator {
  uint64_t s[4];
  uint64_t seed;
};
Generator& state() {
  static Generator st = [] {
    Generator x{};
    return x;
  }();
  return st;
}
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
bool seeded = false;
}  // namespace

void Random::seed(uint64_t seed) {
  Generator& st = state();
  st.seed = seed;
  uint64_t x = seed;
  for (auto& v : st.s) v = splitmix(x);
  seeded = true;
}

Random::State Random::save() {
  const Generator& st = state();
  return Random::State{{st.s[0], st.s[1], st.s[2], st.s[3]}, st.seed, seeded};
}

void Random::restore(const Random::State& saved) {
  Generator& st = state();
  for (int i = 0; i < 4; ++i) st.s[i] = saved.s[i];
  st.seed = saved.seed;
  seeded = saved.seeded;
}

uint64_t Random::currentSeed() {
  return state().seed;
}

uint64_t Random::nextBits() {
  if (!seeded) seed(1);
  uint64_t* s = state().s;
  uint64_t result = rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 45);
  return result;
}

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Rejection keeps the draw exactly uniform.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = nextBits();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::value() {
  // 24 bits over (2^24 - 1) so that both 0 and 1 can come out.
  return static_cast<float>(static_cast<double>(nextBits() >> 40) / 16777215.0);
}

float Random::range(float lo, float hi) {
  if (hi <= lo) return lo;
  return lo + (hi - lo) * value();
}

}  // namespace eng
