#include "app/ClickButton.h"

#include "engine/core/World.h"

namespace app {

bool clickButton(eng::World& world, std::string_view path, std::string& reason) {
  if (!world.findPath(path)) {
    reason = "there is no object at that path";
    return false;
  }
  reason = "buttons are not available in this build";
  return false;
}

}  // namespace app
