#pragma once
// FollowCamera: the main camera on the player's taxi, in one of three modes (the player's "cameraMode"
// setting, cycled with the camera key): 0 near chase (`distance` behind, `height` above: the level's own
// camera), 1 far chase (farScale times as far and as high), 2 bonnet (on the bonnet, looking ahead).
//
// The chase is a critically damped spring on the camera's place relative to the taxi, so it settles
// without overshoot and never falls behind a fast taxi: the taxi keeps its size on screen at any speed.
// The field of view widens with speed (speedFieldOfView more at fullSpeedKmh) and the distance shrinks
// with it in proportion, so the taxi still keeps its size. Holding the look-back key looks behind.
//
// The camera never sits inside solid geometry: a sphere of collisionRadius is cast from pivotHeight above
// the taxi to the wanted place against solid colliders (not the taxi's own), and the camera stops short of
// the first hit at once, easing back out at easeOutSpeed once the way is clear.
//
// Without a target set in the scene it follows the active taxi, the object carrying the pick-and-drop
// component.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/Input.h"

namespace eng {
template <class T>
class Type;
class Camera;
}  // namespace eng

namespace game {

class FollowCamera : public eng::Component {
 public:
  enum Mode { NearChase = 0, FarChase = 1, Bonnet = 2 };
  // The game's camera keys. The window presses them for whatever the player bound to the camera and
  // look-back actions, and only then, so a rebound key is the only one that works.
  static constexpr eng::Key kCycleKey = eng::Key::C;
  static constexpr eng::Key kLookBackKey = eng::Key::B;

  eng::Ref<eng::SceneObject> target;
  float distance = 9.0f;    // behind the taxi, near chase
  float height = 4.0f;      // above the taxi's origin, near chase
  float lookHeight = 1.2f;  // the point looked at, above the taxi's origin
  float followRate = 4.0f;  // the spring's stiffness (per second): higher follows tighter
  float farScale = 1.6f;
  float bonnetHeight = 1.55f;  // above the taxi's origin, and forward of it by bonnetForward
  float bonnetForward = 0.4f;
  float speedFieldOfView = 14.0f;  // degrees added at fullSpeedKmh
  float fullSpeedKmh = 120.0f;
  float collisionRadius = 0.35f;
  float pivotHeight = 2.1f;   // the cast starts this far above the taxi's origin, clear of its roof
  float easeOutSpeed = 3.0f;  // metres per second the camera moves back out after pulling in

  static void describe(eng::Type<FollowCamera>& t);

  void start() override;
  void update() override;
  // Jumps straight to its place behind the target.
  void SnapToTarget();

  // The mode shown now (the setting, or the look-back key held).
  Mode mode() const;

 private:
  eng::SceneObject* currentTarget();
  void place(float dt, bool snap);

  bool snapNext_ = false;
  float baseFieldOfView_ = 60.0f;
  glm::vec3 offset_{0.0f};    // the spring's place, relative to the taxi
  glm::vec3 velocity_{0.0f};  // and its rate of change
  float reach_ = -1.0f;       // how far from the pivot the camera may be now (after collisions)
};

}  // namespace game
