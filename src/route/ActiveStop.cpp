#include "route/ActiveStop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "level/LevelController.h"

namespace route {

eng::SceneObject* ActiveStop::find(eng::World&) {
  game::LevelController* lc = game::LevelController::instance.get();
  if (!lc) return nullptr;
  eng::SceneObject* lvl = lc->currentLevel();
  if (!lvl || !lvl->activeInHierarchy()) return nullptr;
  for (eng::Transform* position : lvl->transform().children())
    if (eng::SceneObject* point = openPoint(position->object())) return point;
  return nullptr;
}

// The point of a position that is still to be served: an active object tagged "PickPoint" or
// "DropPoint" whose sibling marker "p" is shown.
eng::SceneObject* ActiveStop::openPoint(eng::SceneObject& position) {
  if (!position.activeInHierarchy()) return nullptr;
  eng::Transform* marker = position.transform().find("p");
  if (!marker || !marker->object().activeSelf()) return nullptr;
  for (eng::Transform* child : position.transform().children()) {
    eng::SceneObject& o = child->object();
    if (o.activeSelf() && (o.compareTag("PickPoint") || o.compareTag("DropPoint"))) return &o;
  }
  return nullptr;
}

// Where the taxi must stand for a point: the middle of its trigger volumes, facing its "direction".
std::optional<RouteGoal> ActiveStop::goalFor(eng::SceneObject& point) {
  eng::Transform* parent = point.transform().parent();
  eng::Transform* direction = parent ? parent->find("direction") : nullptr;
  if (!direction) return std::nullopt;
  std::vector<eng::BoxCollider*> boxes;
  glm::vec3 sum(0.0f);
  float weight = 0.0f;
  for (eng::BoxCollider* box : point.getComponentsInChildren<eng::BoxCollider>()) {
    if (!box->isTrigger || !box->enabled() || !box->object().compareTag(point.tag())) continue;
    glm::vec3 s = box->size * box->object().transform().lossyScale();
    float w = std::max(1e-3f, std::abs(s.x * s.z));
    sum += box->object().transform().transformPoint(box->center) * w;
    weight += w;
    boxes.push_back(box);
  }
  if (weight <= 0.0f) return std::nullopt;
  RouteGoal g;
  g.spot = sum / weight;
  g.spot.y = point.transform().position().y;
  g.heading = flatUnit(direction->forward());
  g.park = true;
  // How far the volumes reach from the middle, across the heading and along it.
  const glm::vec3 across = rightOf(g.heading);
  for (eng::BoxCollider* box : boxes) {
    const eng::Transform& t = box->object().transform();
    glm::vec3 h = box->size * 0.5f;
    for (float x : {-h.x, h.x})
      for (float z : {-h.z, h.z}) {
        glm::vec3 corner = t.transformPoint(box->center + glm::vec3(x, 0.0f, z)) - g.spot;
        g.halfWidth = std::max(g.halfWidth, std::abs(glm::dot(corner, across)));
        g.halfLength = std::max(g.halfLength, std::abs(glm::dot(corner, g.heading)));
      }
  }
  return g;
}

}  // namespace route
