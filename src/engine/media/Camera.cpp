/*
 * Publishes the camera's fields and its far-plane setter by name, and looks up the main camera
 * afresh on every call, so no camera pointer is cached.
 */
#include "engine/media/Camera.h"

#include "engine/core/Describe.h"
#include "engine/core/World.h"

namespace eng {

void Camera::describe(Type<Camera>& t) {
  t.field("farClipPlane", &Camera::farClipPlane);
  t.field("nearClipPlane", &Camera::nearClipPlane);
  t.field("fieldOfView", &Camera::fieldOfView);
  t.field("orthographic", &Camera::orthographic);
  t.field("orthographicSize", &Camera::orthographicSize);
  t.field("depth", &Camera::depth);
  t.field("clearColor", &Camera::clearColor);
  t.op("setFarClipPlane", &Camera::setFarClipPlane);
}

Camera* Camera::main() {
  // An object already asked to be destroyed is passed over, so another one with the same name can
  // be found.
  for (Camera* c : World::current().findAll<Camera>())
    if (c->object().name() == "Main Camera" && !c->object().destroyRequested()) return c;
  return nullptr;
}

}  // namespace eng
