// The big map frames the playable area at every window size: all of it shows, on the part of the screen
// that banners and the map's own widgets leave free, and it fills that part in one direction.
#include "level/BigMapFraming.h"

#include <gtest/gtest.h>

#include "engine/core/Str.h"
#include "engine/media/Camera.h"
#include "engine/platform/ads/AdTestWorld.h"
#include "engine/platform/ads/AdmobNetwork.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace {

// A district 492 m wide and 372 m deep, a banner at the top and a close button at the bottom right.
constexpr const char* kScene = R"({"objects": [
  {"name": "Map", "position": [0, 400, 0], "rotation": [90, 0, 0], "components": [
    {"type": "Camera", "orthographic": true, "orthographicSize": 50},
    {"type": "BigMapFraming", "areaMin": [-246, 0, -186], "areaMax": [246, 0, 186], "margin": 6,
     "keepClear": ["/Canvas/Close"]}]},
  {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "Close", "components": [
      {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "offset": [-24, -24],
       "size": [200, 72]},
      {"type": "UiButton"}]}]}]})";

struct Size {
  int w, h;
};

TEST(BigMapFraming, TheWholeAreaShowsBetweenTheBannerAndTheButtonsAtEverySize) {
  adtest::AdWorld a(R"({"admob": {"banner": {"loadDelay": 0}}})", 1, kScene);
  auto view =
      a.sim().admob().createBannerView("unit-b", eng::AdmobAdSize::banner(), eng::AdmobAdPosition::Top);
  view->load(eng::AdmobRequest());
  view->show();
  a.w.frames(3);
  ASSERT_EQ(a.sim().banners().size(), 1u);
  auto& ui = a.w->system<eng::UiSystem>();
  for (Size s : {Size{800, 600}, Size{1280, 720}, Size{1920, 1080}, Size{2560, 1080}, Size{1080, 1920}}) {
    SCOPED_TRACE(eng::str(s.w, "x", s.h));
    ui.setScreenSize(s.w, s.h);
    a.w.frames(1);
    const float W = static_cast<float>(s.w), H = static_cast<float>(s.h);
    const float top = 50.0f * H / 720.0f;  // the banner's lower edge
    const float bottom = eng::UiRect::rectOf(a.w.object("/Canvas/Close"), W, H).y;
    const auto& cam = a.w.get<eng::Camera>("/Map");
    const glm::vec3 at = a.w.object("/Map").transform().position();
    // Where the renderer's orthographic view puts a ground point, north up.
    auto onScreen = [&](float x, float z) {
      return glm::vec2(W * 0.5f + (x - at.x) / cam.orthographicSize * H * 0.5f,
                       H * 0.5f - (z - at.z) / cam.orthographicSize * H * 0.5f);
    };
    const glm::vec2 nw = onScreen(-252, 192), se = onScreen(252, -192);
    EXPECT_GE(nw.x, -0.5f);
    EXPECT_LE(se.x, W + 0.5f);
    EXPECT_GE(nw.y, top - 0.5f);
    EXPECT_LE(se.y, bottom + 0.5f);
    // Framed, not merely inside: it spans the free band or the full width.
    const bool fillsWidth = se.x - nw.x > W - 1.0f, fillsBand = se.y - nw.y > bottom - top - 1.0f;
    EXPECT_TRUE(fillsWidth || fillsBand);
  }
}

}  // namespace
