#include "engine/core/Describe.h"
#include "engine/core/World.h"

namespace eng {

// Every engine component type, registered once per process.
void registerEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
}

// The engine services that take part in every world's frame loop.
void installEngineSystems(World& /*world*/) {}

}  // namespace eng
