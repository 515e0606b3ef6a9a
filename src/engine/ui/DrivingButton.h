#pragma once
// DrivingButton: makes a button part of the on-screen driving panel. While a pointer (the mouse button or
// a finger) holds the button down, the window feeds `input` into the shared DrivingInput:
//   throttle   full throttle            reverse    brake, then reverse once stopped
//   left       steer to full left lock  right      steer to full right lock
//   handBrake  the hand brake
// The hold goes through the same checks as a press (visible, enabled, interactable, not under a
// full-screen ad): hiding the panel while the taxi is frozen lets go at once. Several fingers may hold
// several buttons. Headless it does nothing (scripts drive with "drive").
#include "engine/core/Component.h"

namespace eng {

template <class T>
class Type;

enum class DrivingButtonInput { Throttle, Reverse, Left, Right, HandBrake };

class DrivingButton : public Component {
 public:
  DrivingButtonInput input = DrivingButtonInput::Throttle;

  static void describe(Type<DrivingButton>& t);
};

}  // namespace eng
