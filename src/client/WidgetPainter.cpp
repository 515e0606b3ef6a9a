/*
 * Turns each laid-out widget into ImGui draw-list commands, stacked from back to front: slider or
 * panel and image, then the button's shade and label, then the text. Pictures come from the shared
 * texture cache by name, and the first use of a name loads it in the middle of drawing, so a GL
 * context must be current. Immediate-mode labels are drawn by a separate pass that uses only the
 * fonts.
 */
#include "client/WidgetPainter.h"

#include <algorithm>

#include <imgui.h>

#include "client/FlatFill.h"

#include "client/PointerRouter.h"
#include "client/TextureCache.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

namespace client {

namespace {

ImU32 packed(const eng::Color& c, float alphaScale = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alphaScale));
}

ImVec2 lo(const eng::ScreenRect& r) {
  return {r.x, r.y};
}
ImVec2 hi(const eng::ScreenRect& r) {
  return {r.x + r.w, r.y + r.h};
}

constexpr eng::Color kAmber = eng::Color::rgba(0.98f, 0.73f, 0.13f, 1.0f);

}  // namespace

void WidgetPainter::draw(ImDrawList& list, eng::UiSystem& ui, const eng::UiButton* hovered,
                         const PointerRouter& pointers) {
  for (const eng::UiSystem::Item& item : ui.layout()) {
    const eng::ScreenRect& r = item.rect;
    // A slider borrows its panel's and image's colours for track and fill, so neither of those is
    // drawn as a widget of its own here.
    if (item.slider) {
      const eng::Color track = item.panel ? item.panel->color : eng::Color::rgba(0.1f, 0.1f, 0.12f, 0.75f);
      const eng::Color fill = item.image ? item.image->color : kAmber;
      // Half the height is the largest radius that still fits: at scale 1 an 8 high track gets
      // min(4, 6) = 4, a 20 high one 6.
      const float rounding = std::min(r.h * 0.5f, 6.0f * item.scale);
      FlatFill::add(list, lo(r), hi(r), packed(track), rounding);
      const float f = item.slider->normalizedValue();
      // At zero no fill is added. A partial fill keeps a square right edge because it ends inside
      // the track; from 0.999 on it takes the track's rounded right corners too.
      if (f > 0.0f)
        FlatFill::add(list, lo(r), ImVec2(r.x + r.w * f, r.y + r.h), packed(fill), rounding,
                      f < 0.999f ? ImDrawFlags_RoundCornersLeft : ImDrawFlags_RoundCornersAll);
    } else {
      if (item.panel) FlatFill::add(list, lo(r), hi(r), packed(item.panel->color));
      if (item.image) {
        const TextureCache::Texture* tex =
            item.image->texture.empty() ? nullptr : &textures_.get(item.image->texture);
        if (tex && tex->id) {
          eng::ScreenRect at = r;
          if (item.image->preserveAspect && tex->width > 0 && tex->height > 0) {
            // The smaller ratio makes the whole picture fit, and the rest is split evenly on both
            // sides. A 200x100 picture in a 100x100 box gets s = min(0.5, 1) = 0.5, so it is drawn
            // 100x50, 25 down from the top.
            const float s =
                std::min(r.w / static_cast<float>(tex->width), r.h / static_cast<float>(tex->height));
            at.w = static_cast<float>(tex->width) * s;
            at.h = static_cast<float>(tex->height) * s;
            at.x = r.x + (r.w - at.w) * 0.5f;
            at.y = r.y + (r.h - at.h) * 0.5f;
          }
          list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex->id)), lo(at), hi(at),
                        ImVec2(0, 0), ImVec2(1, 1), packed(item.image->color));
        } else {
          FlatFill::add(list, lo(r), hi(r), packed(item.image->color));
        }
      }
    }
    if (item.button) {
      const eng::UiButton& b = *item.button;
      // Greyed for the button's own reasons; a full-screen ad over it is drawn on top anyway.
      const bool usable = b.enabled() && b.interactable;
      const float rounding = std::min(r.h * 0.3f, 10.0f * item.scale);
      if (!item.panel && !item.image && !item.slider) {
        FlatFill::add(list, lo(r), hi(r), packed(kAmber), rounding);
        list.AddRect(lo(r), hi(r), IM_COL32(90, 60, 0, 200), rounding, 0, std::max(1.0f, 2.0f * item.scale));
      }
      // One shade at most: being unusable wins over being held, and held wins over hovered.
      if (!usable) {
        FlatFill::add(list, lo(r), hi(r), IM_COL32(70, 70, 70, 140), rounding);
      } else if (pointers.holding(b)) {
        FlatFill::add(list, lo(r), hi(r), IM_COL32(0, 0, 0, 70), rounding);
      } else if (&b == hovered) {
        FlatFill::add(list, lo(r), hi(r), IM_COL32(255, 255, 255, 45), rounding);
      }
      // A text component on the same item replaces the label, otherwise both would be drawn on top
      // of each other.
      if (!b.label.empty() && !item.text)
        fonts_.draw(list, b.label, r, std::min(r.h * 0.5f, 30.0f * item.scale),
                    usable ? eng::Color::rgba(0.08f, 0.06f, 0.02f, 1) : eng::Color::rgba(0.3f, 0.3f, 0.3f, 1),
                    eng::TextAlignment::MiddleCenter);
    }
    if (item.text)
      fonts_.draw(list, item.text->text, r, static_cast<float>(item.text->fontSize) * item.scale,
                  item.text->color, item.text->alignment);
  }
}

void WidgetPainter::drawLabels(ImDrawList& list, const eng::UiSystem& ui) {
  // Default size for labels whose style gives none: 18 at a screen height of 720, so 27 at 1080. A
  // size set in the style is used unscaled.
  const float fallback = 18.0f * static_cast<float>(ui.screenHeight()) / 720.0f;
  for (const eng::GuiLabel& l : ui.guiLabels())
    fonts_.draw(list, l.text, l.rect, l.style.fontSize > 0 ? static_cast<float>(l.style.fontSize) : fallback,
                l.style.color, l.style.alignment);
}

}  // namespace client
