#pragma once
// Gait: swings a figure's legs and arms with how fast its object goes over the ground, lets it stand
// at ease when it stops, and seats it while its animator is in one of `sitStates`.
//
// The speed is the object's own travel across the ground since the last frame, whatever moved it (a
// path mover, a navigation agent, a tween, a routine), smoothed over a few frames; a jump of more than
// a couple of metres in one frame (placed, parented) counts as standing still. The stride sets how far
// one full cycle of both legs carries the figure, so the feet keep pace at any walking speed.
//
// Only the limbs' local rotations about their joints change (each limb's object stands at its joint):
// nothing here moves the object itself or touches physics. A limb left empty is not posed.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {

template <class T>
class Type;
class Animator;
class Transform;

class Gait : public Component {
 public:
  Ref<Transform> legL{"Gait.legL"}, legR{"Gait.legR"}, armL{"Gait.armL"}, armR{"Gait.armR"};
  Ref<Animator> animator{"Gait.animator"};  // empty: the figure never sits
  std::vector<std::string> sitStates;
  float stride = 1.3f;  // metres per full cycle (two steps)
  float swing = 28.0f;  // degrees each way at a walk of `walkSpeed`
  float walkSpeed = 1.4f;

  static void describe(Type<Gait>& t);

  void start() override;
  void update() override;

  // What the figure is doing now, for tests and the window: its smoothed speed (m/s), its seated share
  // (0 standing to 1 seated) and the legs' current swing in degrees (+ forward for the left leg).
  float speed() const { return speed_; }
  float seated() const { return seated_; }
  float legAngle() const { return legAngle_; }

 private:
  bool sitting() const;

  glm::vec3 last_{0.0f};
  bool haveLast_ = false;
  float speed_ = 0.0f, phase_ = 0.0f, seated_ = 0.0f, legAngle_ = 0.0f, idle_ = 0.0f;
};

}  // namespace eng
