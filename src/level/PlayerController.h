#pragma once
// PlayerController: puts the taxi chosen in the garage at the level's start marker and switches it on,
// sets how far the main camera sees for the level, and moves the taxi back to the last checkpoint on the
// player's request.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class PlayerController : public eng::Component {
 public:
  std::vector<eng::Ref<eng::SceneObject>> taxis;            // garage order, all inactive in the scene
  std::vector<eng::Ref<eng::SceneObject>> playerPositions;  // one start marker per level
  std::vector<float> camFarLevel;                           // main camera far plane per level

  static void describe(eng::Type<PlayerController>& t);

  void start() override;

  // Half a second after the start the camera gets the level's far plane.
  eng::Routine waitForSetFar();
  // Back to the last checkpoint passed, if any; velocity and control stay as they are.
  void resetCar();

 private:
  eng::SceneObject* chosenTaxi() const;
};

}  // namespace game
