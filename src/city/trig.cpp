/*
 * Switches off the marker's own renderer when a collider tagged Taxi enters, and throws with the
 * object's path if it has no renderer.
 */
#include "city/trig.h"

#include "engine/core/Describe.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/Collider.h"

namespace game {

void trig::describe(eng::Type<trig>&) {}

void trig::onTriggerEnter(eng::Collider& other) {
  if (!other.object().compareTag("Taxi")) return;
  eng::MeshRenderer* renderer = getComponent<eng::MeshRenderer>();
  if (!renderer) throw std::runtime_error(object().path() + ": the marker has no MeshRenderer");
  renderer->setEnabled(false);
}

}  // namespace game
