#pragma once
// LevelController: switches on the level object that Constants::level names, counts its positions
// (its direct children: pick-up, drop-off, pick-up, drop-off ...) and hands them out one at a time.
// When none is left to hand out, the level is complete. In free ride the positions are those of the
// ride under way (FreeRideController), and handing them all out completes nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class LevelController : public eng::Component {
 public:
  // One level object per level, inactive in the scene until its level is played.
  std::vector<eng::Ref<eng::SceneObject>> levels;

  static inline eng::Ref<LevelController> instance{"LevelController.instance"};

  static void describe(eng::Type<LevelController>& t);

  void start() override;

  // Switches on the next position of the level, or completes the level when all are out.
  void ActivePickAndDropPositions();

  // The object whose children are the positions being handed out: the level's, or the free ride's.
  eng::SceneObject* currentLevel() const;
};

}  // namespace game
