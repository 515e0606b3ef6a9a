#pragma once
// CarDoor: a taxi door that more than one seat boards through. Each seat point turns a door pivot of
// its own (its first child, see PassengerController); the door that is drawn stands at the same hinge
// and shows the pivot that is open the furthest, so it opens for whichever passenger is at it and shuts
// only once the last of them has pulled it to.
//
// The pivots and the door share a frame: each pivot's parent is placed like the door's parent (no
// rotation between them), so their local rotations compare and copy directly.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class SceneObject;
}  // namespace eng

namespace game {

class CarDoor : public eng::Component {
 public:
  std::vector<eng::Ref<eng::SceneObject>> pivots;

  static void describe(eng::Type<CarDoor>& t);

  void update() override;
};

}  // namespace game
