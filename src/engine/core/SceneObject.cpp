#include "engine/core/SceneObject.h"

#include <stdexcept>

#include "engine/core/World.h"

namespace eng {

SceneObject::SceneObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
  world_.setActive(*this, active);
}

SceneObject* SceneObject::parent() const {
  Transform* p = transform_.parent();
  return p ? &p->object() : nullptr;
}

std::string SceneObject::path() const {
  // Sized first and filled from the end: prepending name by name costs the square of the depth.
  size_t length = 0;
  for (const Transform* t = &transform_; t; t = t->parent()) length += 1 + t->object().name_.size();
  std::string p(length, '/');
  for (const Transform* t = &transform_; t; t = t->parent()) {
    const std::string& name = t->object().name_;
    length -= name.size();
    p.replace(length, name.size(), name);
    --length;
  }
  return p;
}

void SceneObject::setKeepAcrossLoads(bool keep) {
  if (keep && transform_.parent()) {
    // Only whole trees survive a load: keep the root this object belongs to.
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    t->object().keepAcrossLoads_ = true;
    return;
  }
  // Clearing the flag on a child touches that child alone; its root's flag stays as it was.
  keepAcrossLoads_ = keep;
}

Component& SceneObject::addComponent(const TypeInfo& type) {
  return world_.addComponentTo(*this, type);
}

void SceneObject::destroy() {
  world_.destroy(*this);
}

void SceneObject::parentChanged(bool wasRoot) {
  world_.parentChanged(*this, wasRoot);
}

}  // namespace eng
