/*
 * Finds the stop the player should head for and shows it two ways: as a turning arrow with a
 * distance, and as a route, ring and pin on the big map. The scene side picks a car and turns it
 * into an Aim; the drawing side turns an Aim into ImGui draw-list shapes. Nothing is kept between
 * calls, so a moved car or a changed stop shows only once a new Aim is computed. Distance and
 * bearing ignore height.
 */
#include "client/GuidanceArrow.h"

#include <cmath>

#include <imgui.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/physics/VehicleController.h"

namespace client {

namespace {

// The marker of a point object: its sibling named "p", when that is active.
eng::SceneObject* activeMarker(eng::SceneObject& point) {
  // The sibling is looked up through the parent, so a point at the scene root has no marker and is
  // passed over.
  eng::Transform* parent = point.transform().parent();
  if (!parent) return nullptr;
  eng::Transform* p = parent->find("p");
  if (!p || !p->object().activeInHierarchy()) return nullptr;
  return &p->object();
}

void collectPoints(eng::SceneObject& o, std::vector<eng::SceneObject*>& out) {
  // An inactive object ends the walk for its whole subtree. A tagged object does not: its children
  // are still searched.
  if (!o.activeInHierarchy()) return;
  if (o.compareTag("PickPoint") || o.compareTag("DropPoint")) out.push_back(&o);
  for (eng::Transform* c : o.transform().children()) collectPoints(c->object(), out);
}

glm::vec2 flat(glm::vec3 v) {
  return {v.x, v.z};
}

}  // namespace

eng::SceneObject* GuidanceArrow::playerCar(eng::World& world) {
  eng::SceneObject* fallback = nullptr;
  for (eng::VehicleController* v : world.findAll<eng::VehicleController>()) {
    if (!v->enabled()) continue;
    // A tagged car wins at once, even after a fallback was noted, and needs no player control.
    if (v->object().compareTag("Taxi")) return &v->object();
    if (!fallback && v->playerControl()) fallback = &v->object();
  }
  return fallback;
}

std::optional<GuidanceArrow::Aim> GuidanceArrow::aim(eng::World& world, const eng::SceneObject& car) {
  std::vector<eng::SceneObject*> points;
  for (eng::SceneObject* r : world.roots()) collectPoints(*r, points);
  const glm::vec2 from = flat(car.transform().position());
  std::optional<Aim> best;
  for (eng::SceneObject* point : points) {
    eng::SceneObject* marker = activeMarker(*point);
    if (!marker) continue;
    const glm::vec3 at = marker->transform().position();
    const float d = glm::length(flat(at) - from);
    // Strictly less, so of two equally near markers the one met first in the scene walk stays.
    if (!best || d < best->distance) best = Aim{at, d, 0.0f};
  }
  if (!best) return std::nullopt;
  // Distance is measured from the car but the bearing from the camera, so the arrow agrees with
  // what is on screen. Without a main camera the car's own axes serve.
  const eng::Camera* cam = eng::Camera::main();
  const eng::Transform& view = cam ? cam->object().transform() : car.transform();
  glm::vec2 heading = flat(view.forward());
  if (glm::length(heading) < 1e-4f) heading = flat(view.up());  // a camera looking straight down
  glm::vec2 toMarker = flat(best->marker) - flat(view.position());
  // With no usable direction the bearing stays 0 and the arrow points straight up, while the
  // distance is still valid.
  if (glm::length(heading) < 1e-4f || glm::length(toMarker) < 1e-4f) return best;
  // +x is right of +z in this left-handed frame: the cross term is positive for a marker on the right.
  best->bearing = std::atan2(heading.y * toMarker.x - heading.x * toMarker.y, glm::dot(heading, toMarker));
  return best;
}

eng::ScreenRect GuidanceArrow::defaultSlot(float width, float height) {
  // At 1280x720 the scale is 1 and the slot is x 580, y 52, 120 by 118; at twice the height all
  // but the horizontal centre doubles.
  const float s = height / 720.0f;
  return {width * 0.5f - kSlotWidth * 0.5f * s, 52.0f * s, kSlotWidth * s, kSlotHeight * s};
}

void GuidanceArrow::draw(ImDrawList& list, ImFont* font, const Aim& aim, const eng::ScreenRect& slot) {
  const float s = slot.h / kSlotHeight;
  // The disc's radius is also 44, so it touches the slot's top edge. The label starts 48 below the
  // centre, at 92, and its 22 units of text plus padding end at 116 of 118.
  const ImVec2 centre(slot.x + slot.w * 0.5f, slot.y + 44.0f * s);
  const float c = std::cos(aim.bearing), sn = std::sin(aim.bearing);
  // Screen y grows downwards, so this turns clockwise for a positive bearing.
  auto at = [&](float x, float y) {
    // For a bearing of 45 degrees the tip (0, -34) lands near (24, -24), up and to the right.
    return ImVec2(centre.x + (x * c - y * sn) * s, centre.y + (x * sn + y * c) * s);
  };
  const ImU32 fill = IM_COL32(255, 214, 48, 235), edge = IM_COL32(40, 30, 0, 220);
  ImVec2 head[3] = {at(0, -34), at(26, -4), at(-26, -4)};
  ImVec2 shaft[4] = {at(-11, -5), at(11, -5), at(11, 28), at(-11, 28)};
  list.AddCircleFilled(centre, 44.0f * s, IM_COL32(0, 0, 0, 90), 32);
  list.AddConvexPolyFilled(shaft, 4, fill);
  list.AddConvexPolyFilled(head, 3, fill);
  list.AddPolyline(head, 3, edge, ImDrawFlags_Closed, 2.0f * s);
  const std::string text = eng::str(static_cast<long long>(std::lround(aim.distance)), " m");
  const float size = 22.0f * s;
  ImFont* f = font ? font : ImGui::GetFont();
  const ImVec2 extent = f->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str());
  const ImVec2 pos(centre.x - extent.x * 0.5f, centre.y + 48.0f * s);
  list.AddRectFilled(ImVec2(pos.x - 8 * s, pos.y - 2 * s),
                     ImVec2(pos.x + extent.x + 8 * s, pos.y + extent.y + 2 * s), IM_COL32(0, 0, 0, 140),
                     6.0f * s);
  list.AddText(f, size, pos, IM_COL32(255, 255, 255, 255), text.c_str());
}

void GuidanceArrow::drawOnMap(ImDrawList& list, const glm::mat4& viewProj, const eng::SceneObject& car,
                              const std::optional<Aim>& aim, const std::vector<glm::vec3>& route, float width,
                              float height, float seconds) {
  auto toScreen = [&](glm::vec3 p) {
    const glm::vec4 c = viewProj * glm::vec4(p, 1.0f);
    // Keeps the divide finite for a point whose w is almost zero.
    const float w = std::fabs(c.w) > 1e-6f ? c.w : 1e-6f;
    return ImVec2((c.x / w * 0.5f + 0.5f) * width, (0.5f - c.y / w * 0.5f) * height);
  };
  const float s = height / 720.0f;
  const float pulse = 0.5f + 0.5f * std::sin(seconds * 5.0f);
  if (route.size() >= 2) {
    std::vector<ImVec2> line;
    line.reserve(route.size());
    for (glm::vec3 p : route) line.push_back(toScreen(p));
    // The wide dark line goes first and leaves a 2-unit border around the bright one; ring and pin
    // come later to lie on top.
    list.AddPolyline(line.data(), static_cast<int>(line.size()), IM_COL32(20, 40, 70, 220), 0, 9.0f * s);
    list.AddPolyline(line.data(), static_cast<int>(line.size()), IM_COL32(70, 175, 255, 255), 0, 5.0f * s);
  }
  const ImVec2 taxi = toScreen(car.transform().position());
  // The pulse runs from 0 to 1, so the radius swings between 14 and 20 units about every 1.26
  // seconds.
  list.AddCircle(taxi, (14.0f + 6.0f * pulse) * s, IM_COL32(255, 214, 48, 255), 32, 3.0f * s);
  list.AddCircleFilled(taxi, 5.0f * s, IM_COL32(255, 214, 48, 255), 16);
  if (!aim) return;
  const ImVec2 stop = toScreen(aim->marker);
  list.AddLine(ImVec2(stop.x, stop.y), ImVec2(stop.x, stop.y - 26.0f * s), IM_COL32(30, 30, 30, 255),
               3.0f * s);
  list.AddCircleFilled(ImVec2(stop.x, stop.y - 30.0f * s), 10.0f * s, IM_COL32(60, 220, 90, 255), 24);
  list.AddCircle(ImVec2(stop.x, stop.y - 30.0f * s), 10.0f * s, IM_COL32(20, 60, 30, 255), 24, 2.0f * s);
}

}  // namespace client
