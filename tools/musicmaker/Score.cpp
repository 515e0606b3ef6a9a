/*
 * Looks sections and parts up by name: a section the map lacks adds no bars, and an unknown part
 * gives nullptr.
 */
#include "Score.h"

namespace musicmaker {

int Score::barsOf(const std::vector<std::string>& sectionNames) const {
  int bars = 0;
  for (const auto& name : sectionNames)
    if (auto it = sections.find(name); it != sections.end()) bars += it->second.bars;
  return bars;
}

const ScorePart* Score::part(const std::string& name) const {
  for (const auto& p : parts)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace musicmaker
