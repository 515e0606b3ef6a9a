#pragma once
// Animator: runs an AnimatorController's state machine for its scene object. Parameters are set by name;
// a change is checked against the transitions at once, and the transitions are checked again every frame
// after time advances (frame step 5, scaled time), at most one transition per check.
//
// normalizedTime() is the time in the current state divided by its length (times its speed): 0 when the
// state is entered, 1 after one play-through, and it keeps growing past 1, for looping states too.
// restart() sets it back to 0 without leaving the state.
//
// Asking for a parameter the controller does not have, or with the wrong type, logs one warning per name
// and is otherwise ignored (reads give false / 0).
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/motion/AnimatorController.h"

namespace eng {

template <class T>
class Type;
template <class T>
class MotionRoster;

class Animator : public Component {
 public:
  Asset<AnimatorController> controller;

  static void describe(Type<Animator>& t);

  void setBool(std::string_view name, bool value);
  void setFloat(std::string_view name, float value);
  void setInt(std::string_view name, int value);
  bool getBool(std::string_view name) const;
  float getFloat(std::string_view name) const;
  int getInt(std::string_view name) const;

  float normalizedTime() const;
  // "" without a controller.
  const std::string& currentStateName() const;
  bool isInState(std::string_view name) const { return currentStateName() == name; }
  void restart();

  void wake() override;
  void onEnable() override;
  void onDisable() override;
  void advance(float dt);

 private:
  friend class MotionRoster<Animator>;
  // (Re)starts the machine when the controller is new or has changed.
  void ensureReady() const;
  int parameter(std::string_view name, AnimatorController::ParamType type) const;
  void set(std::string_view name, AnimatorController::ParamType type, float value);
  float get(std::string_view name, AnimatorController::ParamType type) const;
  void checkTransitions();

  size_t rosterSlot_ = 0;
  // Working state, set up lazily so that an animator on an object that has not woken yet still answers.
  mutable std::shared_ptr<const AnimatorController> ready_;
  mutable std::vector<float> values_;
  mutable int state_ = -1;
  mutable double normalized_ = 0.0;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace eng
