#include "level/BigMapFraming.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/ui/BannerRect.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace game {

void BigMapFraming::describe(eng::Type<BigMapFraming>& t) {
  t.field("areaMin", &BigMapFraming::areaMin);
  t.field("areaMax", &BigMapFraming::areaMax);
  t.field("margin", &BigMapFraming::margin);
  t.field("keepClear", &BigMapFraming::keepClear);
}

BigMapFraming::Band BigMapFraming::clearBand(float width, float height) const {
  Band band{0.0f, height};
  auto keepOut = [&](const eng::ScreenRect& r) {
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    if (r.y + r.h * 0.5f < height * 0.5f)
      band.top = std::max(band.top, r.y + r.h);
    else
      band.bottom = std::min(band.bottom, r.y);
  };
  for (const eng::Ref<eng::SceneObject>& w : keepClear)
    if (const eng::SceneObject* o = w.get(); o && eng::UiSystem::visible(*o))
      keepOut(eng::UiRect::rectOf(*o, width, height));
  if (auto* sim = world().findSystem<eng::AdSimulation>())
    for (const eng::AdBannerState& b : sim->banners())
      if (b.visible) keepOut(eng::BannerRect::of(b, width, height));
  // Never less than a third of the screen, whatever covers it.
  if (band.bottom - band.top < height / 3.0f) band = {height / 3.0f, height * 2.0f / 3.0f};
  return band;
}

void BigMapFraming::update() {
  auto* camera = getComponent<eng::Camera>();
  const auto* ui = world().findSystem<eng::UiSystem>();
  if (!camera || !ui) return;
  const float width = static_cast<float>(std::max(1, ui->screenWidth()));
  const float height = static_cast<float>(std::max(1, ui->screenHeight()));
  const Band band = clearBand(width, height);
  const glm::vec2 lo(std::min(areaMin.x, areaMax.x) - margin, std::min(areaMin.z, areaMax.z) - margin);
  const glm::vec2 hi(std::max(areaMin.x, areaMax.x) + margin, std::max(areaMin.z, areaMax.z) + margin);
  // Metres per pixel that fit both the area's width across the screen and its depth into the band.
  const float perPixel = std::max((hi.x - lo.x) / width, (hi.y - lo.y) / (band.bottom - band.top));
  camera->orthographicSize = perPixel * height * 0.5f;
  // The band's middle lies (top + bottom - height) / 2 pixels below the screen's; north is up, so the
  // camera moves that far north for the area's middle to appear there.
  const float below = (band.top + band.bottom - height) * 0.5f;
  glm::vec3 p = transform().position();
  p.x = (lo.x + hi.x) * 0.5f;
  p.z = (lo.y + hi.y) * 0.5f + below * perPixel;
  transform().setPosition(p);
}

}  // namespace game
