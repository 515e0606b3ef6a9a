#include "ads/ChartboostEvent.h"

#include "engine/core/SceneObject.h"

namespace game {

void ChartboostEvent::wake() {
  // As with AdmobEvent: a duplicate manager's copy, going at the end of this frame, does not take over.
  for (const eng::SceneObject* o = &object(); o; o = o->parent())
    if (o->destroyRequested() && instance) return;
  instance = this;
}

}  // namespace game
