#pragma once
// FollowCamera: keeps its object (the main camera) behind and above the player's taxi, looking at it.
// Without a target set in the scene it follows the active taxi, the object carrying the pick-and-drop
// component.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class FollowCamera : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> target;
  float distance = 9.0f;    // behind the taxi
  float height = 4.0f;      // above the taxi's origin
  float lookHeight = 1.2f;  // the point looked at, above the taxi's origin
  float followRate = 4.0f;  // how fast the camera catches up (per second)

  static void describe(eng::Type<FollowCamera>& t);

  void update() override;
  // Jumps straight behind the target.
  void SnapToTarget();

 private:
  eng::SceneObject* currentTarget();
  void place(float blend);
  bool snapNext_ = false;
};

}  // namespace game
