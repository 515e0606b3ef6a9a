/*
 * Holds the range and fallback of each known setting in one table and passes reads and writes
 * through it. ensure repairs the store itself, while get only corrects the value it returns. Names
 * outside the table are read and written without limits.
 */
#include "state/GameSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Str.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace game {

std::span<const GameSettings::Key> GameSettings::keys() {
  // Static, so the span returned here and the pointers find hands out stay valid after the call.
  static const std::array<Key, 6> table = {{{&musicVolume, 0, 100, 80},
                                            {&effectsVolume, 0, 100, 80},
                                            {&cameraMode, 0, 2, 0},
                                            {&graphicsQuality, 0, 2, 1},
                                            {&steeringSensitivity, 0, 100, 50},
                                            {&showFrameRate, 0, 1, 1}}};
  return table;
}

const GameSettings::Key* GameSettings::find(std::string_view name) {
  for (const Key& k : keys())
    if (*k.name == name) return &k;
  return nullptr;
}

void GameSettings::ensure(eng::PreferenceStore& store) {
  for (const Key& k : keys()) {
    if (!store.hasKey(*k.name)) {
      store.setInt(*k.name, k.fallback);
      continue;
    }
    const int v = store.getInt(*k.name);
    // An out-of-range value goes to the fallback here, whereas get clamps to the nearest bound: a
    // stored musicVolume of 150 becomes 80 here but reads as 100 through get.
    if (v < k.min || v > k.max) {
      eng::Log::warning(eng::str(store.file().string(), ": ", *k.name, "=", v, " is outside ", k.min, " to ",
                                 k.max, "; set back to ", k.fallback));
      store.setInt(*k.name, k.fallback);
    }
  }
}

int GameSettings::get(const eng::PreferenceStore& store, std::string_view name) {
  const Key* k = find(name);
  if (!k) return store.getInt(name);
  if (!store.hasKey(name)) return k->fallback;
  return std::clamp(store.getInt(name), k->min, k->max);
}

void GameSettings::set(eng::PreferenceStore& store, std::string_view name, int value) {
  if (const Key* k = find(name)) value = std::clamp(value, k->min, k->max);
  // An unchanged value is not written again. The hasKey test makes sure a missing key is created
  // even if getInt would already report the same number.
  if (!store.hasKey(name) || store.getInt(name) != value) store.setInt(name, value);
}

float GameSettings::gain(const eng::PreferenceStore& store, std::string_view volumeKey) {
  return static_cast<float>(get(store, volumeKey)) / 100.0f;
}

float GameSettings::steeringSpeed(const eng::PreferenceStore& store) {
  // The exponent runs from -1 to 1, so sensitivity 0 gives half speed, 50 gives 1 and 100 gives
  // double, with equal steps changing the speed by equal ratios.
  return std::exp2((static_cast<float>(get(store, steeringSensitivity)) - 50.0f) / 50.0f);
}

}  // namespace game
