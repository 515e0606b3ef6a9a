#include "engine/ui/UiFocus.h"

#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

bool spansScreen(const UiSystem& ui, const UiSystem::Item& item) {
  const ScreenRect& r = item.rect;
  return r.x <= 0.5f && r.y <= 0.5f && r.x + r.w >= static_cast<float>(ui.screenWidth()) - 0.5f &&
         r.y + r.h >= static_cast<float>(ui.screenHeight()) - 0.5f;
}

glm::vec2 centre(const ScreenRect& r) {
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

struct Offer {
  SceneObject* layer = nullptr;
  std::vector<const UiSystem::Item*> buttons;
};

// The buttons of the top-most screen layer that offers any: a layer with nothing to press (a canvas
// kept for the ad networks, a loading screen) leaves the focus to the one beneath.
Offer offered(const UiSystem& ui, const std::vector<UiSystem::Item>& items) {
  Offer offer;
  size_t end = items.size();
  for (size_t i = items.size(); i-- > 0;) {
    if (!spansScreen(ui, items[i])) continue;
    for (size_t k = i; k < end; ++k)
      if (items[k].button && ui.refusal(*items[k].button).empty()) offer.buttons.push_back(&items[k]);
    if (!offer.buttons.empty()) {
      offer.layer = items[i].object;
      return offer;
    }
    end = i;
  }
  return offer;
}

}  // namespace

UiButton* UiFocus::focused() const {
  UiButton* b = focused_.get();
  return b && UiSystem::visible(b->object()) ? b : nullptr;
}

void UiFocus::sceneLoaded() {
  focused_.reset();
  layer_.reset();
}

void UiFocus::advance(float) {
  auto* ui = world_.findSystem<UiSystem>();
  if (!ui) return;
  const std::vector<UiSystem::Item> items = ui->layout();
  const Offer offer = offered(*ui, items);
  if (offer.buttons.empty()) {
    focused_.reset();
    layer_.reset();
    return;
  }
  const UiSystem::Item* current = nullptr;
  for (const UiSystem::Item* item : offer.buttons)
    if (focused_ == item->button) current = item;
  if (!current || !(layer_ == offer.layer)) {
    current = offer.buttons.front();
    focused_ = current->button;
    layer_ = offer.layer;
  }
  const Input& in = world_.input();
  glm::vec2 way(0.0f);
  if (in.keyDown(Key::Up)) way = {0.0f, -1.0f};
  if (in.keyDown(Key::Down)) way = {0.0f, 1.0f};
  if (in.keyDown(Key::Left)) way = {-1.0f, 0.0f};
  if (in.keyDown(Key::Right)) way = {1.0f, 0.0f};
  if (way != glm::vec2(0.0f)) {
    // The nearest button that way, a sideways step counting half: the next row down is the one below,
    // even when it sits to the side.
    const glm::vec2 from = centre(current->rect);
    const UiSystem::Item* best = nullptr;
    float bestScore = 0.0f;
    for (const UiSystem::Item* item : offer.buttons) {
      if (item == current) continue;
      const glm::vec2 d = centre(item->rect) - from;
      const float along = glm::dot(d, way);
      if (along <= 1.0f) continue;
      const float score = along + 0.5f * std::abs(d.x * way.y - d.y * way.x);
      if (!best || score < bestScore) {
        best = item;
        bestScore = score;
      }
    }
    if (best) {
      current = best;
      focused_ = best->button;
    }
  }
  if (in.keyDown(Key::Enter)) ui->click(*current->button);
}

}  // namespace eng
