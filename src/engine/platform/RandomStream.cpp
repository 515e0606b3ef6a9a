/*
 * Produces a repeatable number sequence from a 64-bit seed. Each draw goes through nextBits(),
 * which advances the four state words; seed() fills them by running splitmix over the seed.
 */
#include "engine/platform/RandomStream.h"

namespace eng {
namespace {
// xoshiro256** seeded through splitmix64: small, fast and fully specified.
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void RandomStream::seed(uint64_t seed) {
  state_.seed = seed;
  uint64_t x = seed;
  for (auto& v : state_.s) v = splitmix(x);
  state_.seeded = true;
}

uint64_t RandomStream::nextBits() {
  // Drawing before any seeding acts as seed 1, so even that sequence repeats.
  if (!state_.seeded) seed(1);
  uint64_t* s = state_.s;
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

int RandomStream::range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first because hi - lo can overflow int: the full int range spans 4294967295. For
  // range(500, 1000) the span is 500 and the remainder runs from 0 to 499.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Rejection keeps the draw exactly uniform.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = nextBits();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float RandomStream::value() {
  // 24 bits over (2^24 - 1) so that both 0 and 1 can come out.
  return static_cast<float>(static_cast<double>(nextBits() >> 40) / 16777215.0);
}

float RandomStream::range(float lo, float hi) {
  if (hi <= lo) return lo;
  return lo + (hi - lo) * value();
}

}  // namespace eng
