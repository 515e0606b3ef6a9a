/*
 * Reads a path straight from the transform's children and stores nothing itself, so adding,
 * removing or moving a child shows in the next call.
 */
#include "engine/motion/PathContainer.h"

#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"

namespace eng {

void PathContainer::describe(Type<PathContainer>&) {}

size_t PathContainer::pointCount() const {
  return transform().childCount();
}

glm::vec3 PathContainer::point(size_t i) const {
  return transform().child(i).position();
}

std::vector<glm::vec3> PathContainer::points() const {
  std::vector<glm::vec3> out;
  for (Transform* t : transform().children()) out.push_back(t->position());
  return out;
}

float PathContainer::length() const {
  float total = 0.0f;
  const auto& kids = transform().children();
  // Starts at the second child, so a path of no points or one has length 0.
  for (size_t i = 1; i < kids.size(); ++i)
    total += glm::distance(kids[i - 1]->position(), kids[i]->position());
  return total;
}

}  // namespace eng
