#include "client/RoadAhead.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "route/RoutePath.h"

namespace client {

void RoadAhead::draw(ImDrawList& list, eng::World& world, const glm::mat4& viewProj, glm::vec3 eye,
                     const eng::SceneObject& car, const std::vector<glm::vec3>& route, float width,
                     float height, float seconds) {
  const route::RoutePath path(route);
  if (path.empty()) return;
  const float end = std::min(path.length(), kTo);
  if (end <= kFrom) return;
  auto* physics = world.findSystem<eng::PhysicsWorld>();
  eng::QueryFilter filter;
  filter.ignoreBody = car.getComponent<eng::RigidBody>();

  bool behind = false;
  auto toScreen = [&](glm::vec3 p) {
    const glm::vec4 c = viewProj * glm::vec4(p, 1.0f);
    if (c.w < 0.2f) behind = true;
    const float w = std::max(c.w, 0.2f);
    return ImVec2((c.x / w * 0.5f + 0.5f) * width, (0.5f - c.y / w * 0.5f) * height);
  };
  const float phase = std::fmod(seconds * kDrift, kSpacing);
  for (float s = kFrom + phase; s < end; s += kSpacing) {
    const glm::vec3 centre = path.pointAt(s) + glm::vec3(0.0f, 0.06f, 0.0f);
    if (physics) {
      // Looked at from just above the road, so the road itself does not hide its own chevron.
      const glm::vec3 seen = centre + glm::vec3(0.0f, 0.3f, 0.0f);
      const glm::vec3 ray = seen - eye;
      const float dist = glm::length(ray);
      eng::RaycastHit hit;
      if (dist > 0.5f && physics->raycast(eye, ray / dist, dist - 0.3f, hit, filter)) continue;
    }
    const glm::vec3 d = path.directionAt(s);
    const glm::vec3 r = route::rightOf(d);
    // Faint where it appears and where it ends, so chevrons fade in and out instead of popping.
    const float fade = std::clamp((s - kFrom) / 4.0f, 0.0f, 1.0f) * std::clamp((end - s) / 4.0f, 0.0f, 1.0f);
    const ImU32 colour = IM_COL32(255, 244, 190, static_cast<int>(150.0f * fade));
    const glm::vec3 tip = centre + d * 0.8f, back = tip - d * 0.7f;
    for (float side : {1.0f, -1.0f}) {
      const glm::vec3 wing = centre - d * 0.7f + r * (1.3f * side);
      behind = false;
      ImVec2 quad[4] = {toScreen(tip), toScreen(wing), toScreen(wing - d * 0.7f), toScreen(back)};
      if (behind) continue;
      // ImGui's smoothed edges want one winding on screen; the mirrored arm comes the other way round.
      float area = 0.0f;
      for (int i = 0; i < 4; ++i) area += quad[i].x * quad[(i + 1) % 4].y - quad[(i + 1) % 4].x * quad[i].y;
      if (area < 0.0f) std::reverse(quad, quad + 4);
      list.AddConvexPolyFilled(quad, 4, colour);
    }
  }
}

}  // namespace client
