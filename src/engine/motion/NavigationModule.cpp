/*
 * Makes the two navigation component types known by name and gives a world its own navigation
 * system, which the world owns from then on.
 */
#include "engine/EngineModules.h"
#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/motion/NavAgent.h"
#include "engine/motion/NavigationSurface.h"
#include "engine/motion/NavigationSystem.h"

namespace eng {

void registerNavigationTypes() {
  Registrar<NavigationSurface>::add("NavigationSurface");
  Registrar<NavAgent>::add("NavAgent");
}

void installNavigation(World& world) {
  world.addSystem(std::make_unique<NavigationSystem>(world));
}

}  // namespace eng
