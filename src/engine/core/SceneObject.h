#pragma once
// SceneObject: a named, tagged node of a scene with an active flag, a transform and components. Objects
// are owned by the world; refer to them through Ref<SceneObject>. Destroy is a request that takes effect
// at the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Transform.h"

namespace eng {

class Component;
class TypeInfo;

class SceneObject final : public EngineObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& world() const { return world_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneObject* parent() const;
  // "/Root/Child/Grandchild"
  std::string path() const;

  // Objects kept across single-mode scene loads (only roots can be kept).
  bool keepAcrossLoads() const { return keepAcrossLoads_; }
  void setKeepAcrossLoads(bool keep);

  // Adds a component; on a live, active object it wakes at once (start follows in the next frame).
  template <class T>
  T& addComponent();
  Component& addComponent(const TypeInfo& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  // This object and its descendants, depth first, skipping inactive objects unless asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  // This object and its ancestors, nearest first.
  template <class T>
  T* getComponentInParent() const;

  void destroy();
  bool destroyRequested() const { return destroyRequested_; }
  bool live() const { return live_; }

 private:
  friend class World;
  friend class Transform;
  void parentChanged(bool wasRoot);
  template <class F>
  void forEachInTree(bool includeInactive, F&& f) const;

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // computed when the object goes live
  bool keepAcrossLoads_ = false;
  bool destroyRequested_ = false;
  bool live_ = false;
  bool removed_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class F>
void SceneObject::forEachInTree(bool includeInactive, F&& f) const {
  std::vector<const SceneObject*> stack{this};
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    if (!includeInactive && !o->activeInHierarchy_ && o->live_) continue;
    if (!f(*o)) return;
    const auto& kids = o->transform_.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->object());
  }
}

template <class T>
T* SceneObject::getComponent() const {
  for (auto& c : components_)
    if (!c->removed_)
      if (auto* t = componentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->removed_)
      if (auto* t = componentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  forEachInTree(includeInactive, [&](const SceneObject& o) {
    found = o.getComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  forEachInTree(includeInactive, [&](const SceneObject& o) {
    for (T* t : o.getComponents<T>()) out.push_back(t);
    return true;
  });
  return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->object().getComponent<T>()) return c;
  return nullptr;
}

}  // namespace eng

#include "engine/core/TypeRegistry.h"

namespace eng {
template <class T>
T& SceneObject::addComponent() {
  return static_cast<T&>(addComponent(Registry::get<T>()));
}
}  // namespace eng

namespace eng {
template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return object_->getComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
  return object_->getComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
  return object_->getComponentInParent<T>();
}
}  // namespace eng
