/*
 * Forwards to the sky material kept by the current world's SceneMaterials.
 */
#include "engine/media/RenderSettings.h"

#include "engine/media/SceneMaterials.h"

namespace eng {

Material& RenderSettings::skybox() {
  return World::current().system<SceneMaterials>().sky();
}

}  // namespace eng
