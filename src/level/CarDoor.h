#pragma once
// CarDoor: a taxi door as drawn, turned by the seats that board through it (one, or more where a far
// seat shares a kerb-side door). Each seat point turns a door pivot of its own (its first child, see
// PassengerController); the drawn door stands at the same hinge and shows the pivot that is open the
// furthest, so it opens for whichever passenger is at it and shuts only once the last of them has
// pulled it to. A door with no pivots stays shut.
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
