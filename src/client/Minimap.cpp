/*
 * Draws the map in layers: background, road picture, route, stop, taxi and border. Each draw()
 * builds a View from the slot and the taxi; its toScreen() places route and stop, and its inverse
 * toGround() finds which part of the road picture lies under the slot's corners. The picture is
 * painted and uploaded by the first draw() after sceneChanged(), so the GL work of a scene change
 * waits until drawing.
 */
#include "client/Minimap.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "route/RoadGraph.h"
#include "route/RoutePath.h"

namespace client {

namespace {

ImVec2 im(glm::vec2 v) {
  return {v.x, v.y};
}

}  // namespace

// A slot 380 wide and 240 high gives 2 pixels per metre and puts the taxi at (190, 153.6) from the
// slot's corner.
Minimap::View Minimap::View::fit(const eng::ScreenRect& slot, glm::vec3 taxi, glm::vec3 heading) {
  View v;
  v.centre = {slot.x + slot.w * 0.5f, slot.y + slot.h * kTaxiDown};
  v.pixelsPerMetre = slot.w / kMetresAcross;
  v.taxi = taxi;
  glm::vec3 f(heading.x, 0.0f, heading.z);
  // A heading with no length on the ground cannot be normalized, so the map then faces +z.
  v.forward = glm::length(f) < 1e-4f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::normalize(f);
  return v;
}

// Measures the offset from the taxi along its right and forward directions. Screen y grows
// downwards, hence the minus: at 2 pixels per metre, a point 10 m ahead lands 20 pixels above the
// centre.
glm::vec2 Minimap::View::toScreen(glm::vec3 p) const {
  const glm::vec3 d = p - taxi;
  const glm::vec3 right = route::rightOf(forward);
  return centre + glm::vec2(glm::dot(d, right), -glm::dot(d, forward)) * pixelsPerMetre;
}

// Must stay the exact inverse of toScreen(), or the roads drift away from the route drawn over
// them.
glm::vec3 Minimap::View::toGround(glm::vec2 pixel) const {
  const glm::vec2 m = (pixel - centre) / pixelsPerMetre;
  return taxi + route::rightOf(forward) * m.x - forward * m.y;
}

Minimap::~Minimap() {
  if (texture_) glDeleteTextures(1, &texture_);
}

// Keeps the texture name, which the next paint() fills again. The emptied image stops draw() from
// showing the old roads if the new scene has none.
void Minimap::sceneChanged() {
  painted_ = false;
  image_ = RoadImage();
}

void Minimap::paint(eng::World& world) {
  // Set before anything can fail, so a scene without usable roads is not parsed again every frame.
  painted_ = true;
  image_ = RoadImage();
  const nlohmann::json& settings = world.scenes().settings();
  if (!settings.is_object() || !settings.contains("roads")) return;
  std::string error;
  // A faulty network is reported by the route planner, which reads the same settings.
  auto roads = route::RoadGraph::fromJson(settings["roads"], error);
  if (!roads) return;
  image_ = RoadImage::paint(*roads);
  if (!texture_) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Corners that fall outside the picture take its edge pixels instead of a second copy of the
  // map.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows of four-byte pixels are a multiple of 4 at every width, so the upload expects no padding.
  // The setting is shared GL state, so it is not left to whatever was set last.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image_.width, image_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image_.pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  // The picture lives on in the texture; only its size and mapping are needed from here on.
  image_.pixels.clear();
  image_.pixels.shrink_to_fit();
}

void Minimap::draw(ImDrawList& list, eng::World& world, glm::vec3 taxi, glm::vec3 heading,
                   const std::vector<glm::vec3>& route, const glm::vec3* stop, const eng::ScreenRect& slot) {
  if (!painted_) paint(world);
  // Line widths and markers are sized for a slot 240 pixels high; one of 480 doubles them.
  const float s = slot.h / 240.0f;
  const View view = View::fit(slot, taxi, heading);
  const ImVec2 lo(slot.x, slot.y), hi(slot.x + slot.w, slot.y + slot.h);
  const float round = 10.0f * s;
  list.AddRectFilled(lo, hi, IM_COL32(38, 52, 44, 215), round);

  // The roads: the slot's corners looked up in the picture, so one quad turns and moves the whole map.
  if (texture_ && !image_.empty()) {
    const glm::vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    ImVec2 uv[4];
    for (int i = 0; i < 4; ++i) {
      const glm::vec2 t = image_.uv(view.toGround(corners[i]));
      uv[i] = ImVec2(t.x, t.y);
    }
    list.AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_)), im(corners[0]),
                      im(corners[1]), im(corners[2]), im(corners[3]), uv[0], uv[1], uv[2], uv[3],
                      IM_COL32(255, 255, 255, 235));
  }

  // Route, stop and taxi can reach past the slot, unlike the road quad, whose corners are the
  // slot's own.
  list.PushClipRect(lo, hi, true);
  if (route.size() >= 2) {
    std::vector<ImVec2> line;
    line.reserve(route.size());
    for (glm::vec3 p : route) line.push_back(im(view.toScreen(p)));
    // The wide dark line goes first, leaving a rim of 1.5 units on both sides of the bright one.
    list.AddPolyline(line.data(), static_cast<int>(line.size()), IM_COL32(20, 40, 70, 200), 0, 7.0f * s);
    list.AddPolyline(line.data(), static_cast<int>(line.size()), IM_COL32(70, 175, 255, 255), 0, 4.0f * s);
  }
  if (stop) {
    // Beyond the map's edge the stop waits on the edge, on the line from the taxi towards it.
    glm::vec2 at = view.toScreen(*stop);
    const float inset = 12.0f * s;
    const glm::vec2 a(lo.x + inset, lo.y + inset), b(hi.x - inset, hi.y - inset);
    const bool inside = at.x >= a.x && at.x <= b.x && at.y >= a.y && at.y <= b.y;
    if (!inside) {
      const glm::vec2 d = at - view.centre;
      // t is the share of the way from the taxi to the stop at which the first edge is met. In a
      // 380 by 240 slot, a stop 400 pixels straight to the right gives 178 / 400 = 0.445 and is
      // drawn at x = 368. The 1e-4 limits avoid dividing by an offset near zero.
      float t = 1.0f;
      if (d.x > 1e-4f) t = std::min(t, (b.x - view.centre.x) / d.x);
      if (d.x < -1e-4f) t = std::min(t, (a.x - view.centre.x) / d.x);
      if (d.y > 1e-4f) t = std::min(t, (b.y - view.centre.y) / d.y);
      if (d.y < -1e-4f) t = std::min(t, (a.y - view.centre.y) / d.y);
      at = view.centre + d * std::max(t, 0.0f);
    }
    const float r = (inside ? 8.0f : 6.0f) * s;
    list.AddCircleFilled(im(at), r + 2.0f * s, IM_COL32(20, 60, 30, 255), 20);
    list.AddCircleFilled(im(at), r, IM_COL32(60, 220, 90, 255), 20);
  }
  // The taxi: an arrowhead at the centre, always pointing up.
  const ImVec2 c = im(view.centre);
  const ImVec2 tip(c.x, c.y - 11.0f * s), left(c.x - 8.0f * s, c.y + 8.0f * s),
      right(c.x + 8.0f * s, c.y + 8.0f * s), notch(c.x, c.y + 4.0f * s);
  // The notch makes the arrowhead concave, so it is filled as two triangles that share the line
  // from tip to notch.
  list.AddTriangleFilled(tip, right, notch, IM_COL32(255, 214, 48, 255));
  list.AddTriangleFilled(tip, notch, left, IM_COL32(255, 214, 48, 255));
  const ImVec2 outline[4] = {tip, right, notch, left};
  list.AddPolyline(outline, 4, IM_COL32(40, 30, 0, 255), ImDrawFlags_Closed, 1.5f * s);
  list.PopClipRect();
  list.AddRect(lo, hi, IM_COL32(255, 255, 255, 90), round, 0, 2.0f * s);
}

}  // namespace client
