/*
 * Paints the simulated ads over the game and takes the clicks meant for them. The state lives in
 * the world's AdSimulation: drawBanners() and drawCover() read it, click() closes what it shows,
 * and without that system all of them do nothing. The close control and the review buttons get
 * their rectangles from functions used by both drawing and click(), so what is seen is what can be
 * hit. Sizes are written for a screen 720 units high and scaled by height / 720.
 */
#include "client/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

#include "client/FlatFill.h"

#include "client/FontSet.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/platform/ads/AdmobNetwork.h"
#include "engine/ui/BannerRect.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

namespace client {

namespace {

using eng::Color;

// The switch has no default, so a compiler can warn when a network is added without a name; a
// value outside the enumeration ends at "?".
const char* displayName(eng::AdNetworkId n) {
  switch (n) {
    case eng::AdNetworkId::Admob:
      return "AdMob";
    case eng::AdNetworkId::Audience:
      return "Audience Network";
    case eng::AdNetworkId::AppLovin:
      return "AppLovin";
    case eng::AdNetworkId::Chartboost:
      return "Chartboost";
    case eng::AdNetworkId::Orvid:
      return "Orvid";
  }
  return "?";
}

// Each network's own colour, so that a tester sees at a glance which one filled.
Color brand(eng::AdNetworkId n) {
  switch (n) {
    case eng::AdNetworkId::Admob:
      return Color::rgba(0.20f, 0.66f, 0.33f);
    case eng::AdNetworkId::Audience:
      return Color::rgba(0.23f, 0.35f, 0.60f);
    case eng::AdNetworkId::AppLovin:
      return Color::rgba(0.10f, 0.55f, 0.85f);
    case eng::AdNetworkId::Chartboost:
      return Color::rgba(0.45f, 0.70f, 0.15f);
    case eng::AdNetworkId::Orvid:
      return Color::rgba(0.80f, 0.25f, 0.45f);
  }
  return Color::rgba(0.5f, 0.5f, 0.5f);
}

// alpha multiplies the colour's own alpha and does not replace it.
ImU32 packed(const Color& c, float alpha = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}
ImVec2 lo(const eng::ScreenRect& r) {
  return {r.x, r.y};
}
ImVec2 hi(const eng::ScreenRect& r) {
  return {r.x + r.w, r.y + r.h};
}

void badge(ImDrawList& list, const FontSet& fonts, ImVec2 at, float s) {
  const eng::ScreenRect r{at.x, at.y, 30 * s, 18 * s};
  FlatFill::add(list, lo(r), hi(r), IM_COL32(250, 200, 40, 255), 3 * s);
  fonts.draw(list, "Ad", r, 13 * s, Color::rgba(0.1f, 0.08f, 0.0f), eng::TextAlignment::MiddleCenter);
}

}  // namespace

// A square of 56 units, 20 in from the top and right edges: at 1280 x 720 it spans x 1204 to 1260
// and y 20 to 76. At a height of 1080 the scale is 1.5 and the side 84.
eng::ScreenRect AdOverlay::closeControl(float width, float height) {
  const float s = height / 720.0f;
  return {width - 76 * s, 20 * s, 56 * s, 56 * s};
}

// Centred on the screen: at 1280 x 720 its corner is at (400, 230) and its size 480 x 260.
eng::ScreenRect AdOverlay::reviewDialog(float width, float height) {
  const float s = height / 720.0f;
  return {(width - 480 * s) * 0.5f, (height - 260 * s) * 0.5f, 480 * s, 260 * s};
}

// Both buttons are 180 x 50 and keep 20 units from the dialog's edges. At 1280 x 720 "Not now"
// starts at x 420 and "Submit" at x 680, both at y 420.
eng::ScreenRect AdOverlay::reviewButton(float width, float height, bool submit) {
  const float s = height / 720.0f;
  const eng::ScreenRect d = reviewDialog(width, height);
  return {submit ? d.x + d.w - 200 * s : d.x + 20 * s, d.y + d.h - 70 * s, 180 * s, 50 * s};
}

// Tests the same two states as click(), so it is true exactly when click() would take a click.
bool AdOverlay::covering(eng::World& world) {
  auto* sim = world.findSystem<eng::AdSimulation>();
  return sim && (sim->cover() || sim->reviewOverlay());
}

void AdOverlay::drawBanners(ImDrawList& list, eng::World& world, float width, float height) {
  auto* sim = world.findSystem<eng::AdSimulation>();
  if (!sim) return;
  const float s = height / 720.0f;
  for (const eng::AdBannerState& b : sim->banners()) {
    if (!b.visible) continue;
    const eng::ScreenRect r = eng::BannerRect::of(b, width, height);
    FlatFill::add(list, lo(r), hi(r), IM_COL32(250, 250, 250, 255));
    FlatFill::add(list, lo(r), ImVec2(r.x + 8 * s, r.y + r.h), packed(brand(b.network)));
    list.AddRect(lo(r), hi(r), IM_COL32(0, 0, 0, 60));
    badge(list, fonts_, ImVec2(r.x + 14 * s, r.y + (r.h - 18 * s) * 0.5f), s);
    // The text starts at 52 units because the badge, 30 wide from 14, ends at 44; the width leaves
    // 8 free on the right. The size is capped at 45% of the banner's height so that it fits a low
    // banner. The escaped bytes are a middle dot in UTF-8.
    fonts_.draw(list, eng::str("Test ad  \xC2\xB7  ", displayName(b.network)),
                {r.x + 52 * s, r.y, r.w - 60 * s, r.h}, std::min(22 * s, r.h * 0.45f),
                Color::rgba(0.15f, 0.15f, 0.18f), eng::TextAlignment::MiddleLeft);
  }
  // The native ad on the widgets the game registered for its parts.
  auto ad = sim->latestNativeAd();
  // Leaving here skips nothing else, as the native ad is the last thing drawn.
  if (!ad) return;
  using Part = eng::AdmobNativeAd::Part;
  // Null both for a part the game registered no object for and for one that is not visible, so the
  // helpers below need a single test.
  auto shown = [&](Part p) -> eng::SceneObject* {
    eng::SceneObject* o = ad->registeredObject(p);
    return o && eng::UiSystem::visible(*o) ? o : nullptr;
  };
  auto picture = [&](Part p, const eng::AdImage& img, bool withBadge) {
    eng::SceneObject* o = shown(p);
    if (!o) return;
    const eng::ScreenRect r = eng::UiRect::rectOf(*o, width, height);
    FlatFill::add(list, lo(r), hi(r), packed(img.color), 6 * s);
    // The first character of the image's name, on its colour, stands for the picture. An empty
    // name leaves a plain coloured box.
    fonts_.draw(list, img.name.empty() ? "" : img.name.substr(0, 1), r, r.h * 0.6f,
                Color::rgba(1, 1, 1, 0.9f), eng::TextAlignment::MiddleCenter);
    if (withBadge) badge(list, fonts_, ImVec2(r.x, r.y), s);
  };
  // Only the icon carries the badge, so one native ad is marked once.
  picture(Part::Icon, ad->iconImage(), true);
  picture(Part::AdChoicesLogo, ad->adChoicesLogoImage(), false);
  auto text = [&](Part p, const std::string& value) {
    eng::SceneObject* o = shown(p);
    if (!o) return;
    const eng::UiText* t = o->getComponent<eng::UiText>();
    if (t && !t->text.empty()) return;  // the game put it there already
    const eng::ScreenRect r = eng::UiRect::rectOf(*o, width, height);
    // A widget with an empty UiText lends its colour and alignment; one without gets dark text on
    // the left. The size follows the widget's height up to 24 units: at scale 1 a height of 20
    // gives 14, and 50 gives 24.
    fonts_.draw(list, value, r, std::min(r.h * 0.7f, 24 * s), t ? t->color : Color::rgba(0.1f, 0.1f, 0.1f),
                t ? t->alignment : eng::TextAlignment::MiddleLeft);
  };
  text(Part::Headline, ad->headlineText());
  text(Part::CallToAction, ad->callToActionText());
  text(Part::Advertiser, ad->advertiserText());
}

// Draws the full-screen ad or, failing that, the review dialog. The ad comes first and returns,
// the same precedence as in click(), so the layer that is drawn is the one that gets the clicks.
void AdOverlay::drawCover(ImDrawList& list, eng::World& world, float width, float height, glm::vec2 mouse) {
  auto* sim = world.findSystem<eng::AdSimulation>();
  if (!sim) return;
  const float s = height / 720.0f;
  if (auto cover = sim->cover()) {
    const Color b = brand(cover->network);
    FlatFill::add(list, ImVec2(0, 0), ImVec2(width, height), IM_COL32(12, 12, 16, 250));
    const eng::ScreenRect card{width * 0.5f - 360 * s, height * 0.5f - 200 * s, 720 * s, 400 * s};
    FlatFill::add(list, lo(card), hi(card), packed(b), 18 * s);
    const bool rewarded = cover->format == eng::AdFormat::Rewarded;
    fonts_.draw(list, displayName(cover->network), {card.x, card.y + 60 * s, card.w, 80 * s}, 64 * s,
                Color::rgba(1, 1, 1), eng::TextAlignment::MiddleCenter);
    fonts_.draw(list, rewarded ? "Rewarded video  \xC2\xB7  test ad" : "Interstitial  \xC2\xB7  test ad",
                {card.x, card.y + 150 * s, card.w, 40 * s}, 28 * s, Color::rgba(1, 1, 1, 0.85f),
                eng::TextAlignment::MiddleCenter);
    // Rounded up, so 4.2 s shows as 5 and the last fraction of a second still as 1. The finished
    // wording appears only once no time is left.
    const long long left = static_cast<long long>(std::ceil(cover->timeLeft));
    std::string countdown = left > 0 ? eng::str(rewarded ? "Reward in " : "Closes in ", left, " s")
                                     : std::string(rewarded ? "Reward earned" : "Closing");
    fonts_.draw(list, countdown, {card.x, card.y + 250 * s, card.w, 50 * s}, 34 * s, Color::rgba(1, 1, 1),
                eng::TextAlignment::MiddleCenter);
    // Shown just while leaving would cost the reward: not for interstitials, and not once the
    // countdown is over.
    if (rewarded && left > 0)
      fonts_.draw(list, "Closing now gives no reward", {card.x, card.y + 310 * s, card.w, 30 * s}, 20 * s,
                  Color::rgba(1, 1, 1, 0.7f), eng::TextAlignment::MiddleCenter);
    const eng::ScreenRect c = closeControl(width, height);
    // The test uses the square around the circle, as click() does, so its corners light up and
    // react too.
    const bool over = c.contains(mouse);
    const ImVec2 centre(c.x + c.w * 0.5f, c.y + c.h * 0.5f);
    list.AddCircleFilled(centre, c.w * 0.5f,
                         over ? IM_COL32(255, 255, 255, 255) : IM_COL32(225, 225, 225, 235), 32);
    // Each arm of the cross reaches a fifth of the control's width from the centre, 11.2 units
    // each way, and so stays inside the circle of radius 28.
    const float k = c.w * 0.2f;
    list.AddLine(ImVec2(centre.x - k, centre.y - k), ImVec2(centre.x + k, centre.y + k),
                 IM_COL32(20, 20, 20, 255), 4 * s);
    list.AddLine(ImVec2(centre.x - k, centre.y + k), ImVec2(centre.x + k, centre.y - k),
                 IM_COL32(20, 20, 20, 255), 4 * s);
    return;
  }
  if (sim->reviewOverlay()) {
    FlatFill::add(list, ImVec2(0, 0), ImVec2(width, height), IM_COL32(0, 0, 0, 120));
    const eng::ScreenRect d = reviewDialog(width, height);
    FlatFill::add(list, lo(d), hi(d), IM_COL32(252, 252, 252, 255), 14 * s);
    fonts_.draw(list, "Enjoying Curbside?", {d.x, d.y + 20 * s, d.w, 40 * s}, 30 * s,
                Color::rgba(0.1f, 0.1f, 0.12f), eng::TextAlignment::MiddleCenter);
    fonts_.draw(list, "Tap a star to rate it on the store.", {d.x, d.y + 62 * s, d.w, 30 * s}, 20 * s,
                Color::rgba(0.3f, 0.3f, 0.35f), eng::TextAlignment::MiddleCenter);
    for (int i = 0; i < 5; ++i) {
      // The five centres are 56 units apart around the dialog's middle: offsets -112, -56, 0, 56
      // and 112.
      const ImVec2 c(d.x + d.w * 0.5f + (static_cast<float>(i) - 2.0f) * 56 * s, d.y + 128 * s);
      ImVec2 pts[10];
      for (int k = 0; k < 10; ++k) {
        // Begins at minus a quarter turn, which is straight up because y grows downwards, and goes
        // on in steps of 36 degrees. Even points lie on the outer radius of 22 and odd ones on the
        // inner 10, which makes five tips.
        const float a = -1.5707963f + static_cast<float>(k) * 0.6283185f;
        const float rad = (k % 2 ? 10.0f : 22.0f) * s;
        pts[k] = ImVec2(c.x + std::cos(a) * rad, c.y + std::sin(a) * rad);
      }
      // A star is not convex: draw it as a fan of triangles from its centre.
      for (int k = 0; k < 10; ++k)
        list.AddTriangleFilled(c, pts[k], pts[(k + 1) % 10], IM_COL32(250, 190, 30, 255));
    }
    // False comes first and draws "Not now", then true draws "Submit"; the same flag picks the
    // rectangle, the colours and the label.
    for (bool submit : {false, true}) {
      const eng::ScreenRect b = reviewButton(width, height, submit);
      const bool over = b.contains(mouse);
      FlatFill::add(list, lo(b), hi(b),
                    submit ? (over ? IM_COL32(40, 130, 240, 255) : IM_COL32(26, 115, 232, 255))
                           : (over ? IM_COL32(225, 225, 230, 255) : IM_COL32(238, 238, 242, 255)),
                    8 * s);
      fonts_.draw(list, submit ? "Submit" : "Not now", b, 22 * s,
                  submit ? Color::rgba(1, 1, 1) : Color::rgba(0.15f, 0.15f, 0.2f),
                  eng::TextAlignment::MiddleCenter);
    }
  }
}

// Returns whether the overlay took the click. While an ad or the dialog is up this is true
// wherever the point lies, so a click beside the buttons is not passed on to what is beneath.
bool AdOverlay::click(eng::World& world, glm::vec2 point, float width, float height) {
  auto* sim = world.findSystem<eng::AdSimulation>();
  if (!sim) return false;
  if (sim->cover()) {
    // The control works at any moment of the countdown; whether a reward is due is left to the
    // simulation.
    if (closeControl(width, height).contains(point)) sim->closeCover();
    return true;
  }
  if (sim->reviewOverlay()) {
    // Either button just closes the dialog; nothing here tells the two apart.
    if (reviewButton(width, height, false).contains(point) ||
        reviewButton(width, height, true).contains(point))
      sim->closeReview();
    return true;
  }
  return false;
}

}  // namespace client
