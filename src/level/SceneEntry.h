#pragma once
// Scene arrays indexed by shared state (the level number, the chosen taxi) are read through entryOf: an
// index the scene does not cover is one logged scene error naming the object and the field, and the
// caller gets null instead of reading past the array.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace game {

// Logs "SCENE: /object/path: Type.field has no entry I (it holds N)".
void logMissingEntry(const eng::Component& owner, std::string_view field, long long index, size_t size);

template <class T>
const T* entryOf(const eng::Component& owner, std::string_view field, const std::vector<T>& array,
                 long long index) {
  if (index >= 0 && static_cast<size_t>(index) < array.size()) return &array[static_cast<size_t>(index)];
  logMissingEntry(owner, field, index, array.size());
  return nullptr;
}

}  // namespace game
