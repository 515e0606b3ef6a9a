#pragma once
// PathContainer: a path laid out in the scene. Its points are its child objects, in child order; their
// world positions are read each time they are asked for, so a path that moves with its parent (the taxi's
// boarding paths) carries whoever walks it.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class Type;

class PathContainer : public Component {
 public:
  static void describe(Type<PathContainer>& t);

  size_t pointCount() const;
  // World position of point i; throws std::out_of_range past the last point.
  glm::vec3 point(size_t i) const;
  std::vector<glm::vec3> points() const;
  // Sum of the straight segments from the first point to the last.
  float length() const;
};

}  // namespace eng
