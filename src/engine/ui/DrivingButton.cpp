/*
 * Exposes the button's driving input as a field scene files can set.
 */
#include "engine/ui/DrivingButton.h"

#include "engine/core/Describe.h"

namespace eng {

void DrivingButton::describe(Type<DrivingButton>& t) {
  t.field("input", &DrivingButton::input);
}

}  // namespace eng
