/*
 * Lists the area's fields by name for the engine's type description, and finds its nearest point
 * by clamping x and z separately.
 */
#include "city/AmbienceArea.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"

namespace game {

void AmbienceArea::describe(eng::Type<AmbienceArea>& t) {
  t.field("clip", &AmbienceArea::clip);
  t.field("size", &AmbienceArea::size);
  t.field("volume", &AmbienceArea::volume);
  t.field("near", &AmbienceArea::near);
  t.field("reach", &AmbienceArea::reach);
}

glm::vec3 AmbienceArea::nearestPoint(glm::vec3 p) const {
  const glm::vec3 c = object().transform().position();
  // Negative sizes become zero because std::clamp needs low <= high; size.x 12 around c.x 100
  // gives 94 to 106.
  const float hx = std::max(0.0f, size.x) * 0.5f, hz = std::max(0.0f, size.z) * 0.5f;
  return {std::clamp(p.x, c.x - hx, c.x + hx), p.y, std::clamp(p.z, c.z - hz, c.z + hz)};
}

}  // namespace game
