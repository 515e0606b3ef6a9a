#include "level/CarDoor.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"

namespace game {

void CarDoor::describe(eng::Type<CarDoor>& t) {
  t.field("pivots", &CarDoor::pivots);
}

void CarDoor::update() {
  glm::quat widest(1, 0, 0, 0);
  float widestW = 1.0f;  // |w| of a unit quaternion falls as its angle grows
  for (const eng::Ref<eng::SceneObject>& p : pivots) {
    if (!p) continue;
    const glm::quat q = p->transform().localRotation();
    if (std::abs(q.w) < widestW) {
      widestW = std::abs(q.w);
      widest = q;
    }
  }
  transform().setLocalRotation(widest);
}

}  // namespace game
