/*
 * Forwards each call to one process-wide RandomStream, so all callers draw from a single sequence
 * and an extra draw anywhere shifts the later ones.
 */
#include "engine/platform/Random.h"

namespace eng {
namespace {
// Built on first use, so static initialisers elsewhere can draw too.
RandomStream& stream() {
  static RandomStream s;
  return s;
}
}  // namespace

void Random::seed(uint64_t seed) {
  stream().seed(seed);
}

Random::State Random::save() {
  return stream().save();
}

void Random::restore(const Random::State& saved) {
  stream().restore(saved);
}

uint64_t Random::currentSeed() {
  return stream().currentSeed();
}

uint64_t Random::nextBits() {
  return stream().nextBits();
}

int Random::range(int lo, int hi) {
  return stream().range(lo, hi);
}

float Random::value() {
  return stream().value();
}

float Random::range(float lo, float hi) {
  return stream().range(lo, hi);
}

}  // namespace eng
