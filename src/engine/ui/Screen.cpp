/*
 * Forwards size queries to the current world's UiSystem, which must be installed first.
 */
#include "engine/ui/Screen.h"

#include "engine/ui/UiSystem.h"

namespace eng {

int Screen::width() {
  return World::current().system<UiSystem>().screenWidth();
}

int Screen::height() {
  return World::current().system<UiSystem>().screenHeight();
}

}  // namespace eng
