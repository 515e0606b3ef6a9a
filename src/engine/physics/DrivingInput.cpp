/*
 * Holds the single shared input set, constructed on first use.
 */
#include "engine/physics/DrivingInput.h"

namespace eng {

DrivingInput& DrivingInput::shared() {
  static DrivingInput input;
  return input;
}

}  // namespace eng
