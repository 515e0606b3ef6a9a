#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/EngineModules.h"

namespace eng {

// Every engine component type, registered once per process.
void registerEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  registerPhysicsTypes();
  registerMotionTypes();
  registerNavigationTypes();
  registerMediaTypes();
  registerUiTypes();
}

// The engine services of every world, in the order the frame loop runs them: physics steps first; path
// movers, tweens, clips and animators advance before navigation agents; audio and widgets follow.
void installEngineSystems(World& world) {
  installPhysics(world);
  installMotion(world);
  installNavigation(world);
  installMedia(world);
  installUi(world);
  installAdNetworks(world);
}

}  // namespace eng
