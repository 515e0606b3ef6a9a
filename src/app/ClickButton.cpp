/*
 * Passes the press to the world's UiSystem and copies its answer, overwriting `reason` on success
 * too; a world without that system refuses.
 */
#include "app/ClickButton.h"

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace app {

bool clickButton(eng::World& world, std::string_view path, std::string& reason) {
  eng::UiSystem* ui = world.findSystem<eng::UiSystem>();
  if (!ui) {
    reason = "there are no widgets in this world";
    return false;
  }
  auto result = ui->click(path);
  reason = result.reason;
  return result.ok;
}

}  // namespace app
