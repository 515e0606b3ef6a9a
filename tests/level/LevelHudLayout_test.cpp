// The level HUD as the window lays it out: at the window sizes players use, every widget that can show
// while driving lies on the screen and no two of them cover each other, nor does the phone when it rings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/GuidanceArrow.h"
#include "client/Minimap.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiRect.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

struct Widget {
  std::string path;
  eng::ScreenRect rect;
};

// A widget is the topmost object with a rectangle of its own; an object that only stretches over its
// parent (the driving controls' container) is a group, and its children are the widgets. Inactive
// objects count too: the countdown and the reset button show during play.
void collect(const eng::SceneObject& o, const std::string& path, const eng::ScreenRect& parent, float w,
             float h, std::vector<Widget>& out) {
  const eng::ScreenRect r = eng::UiRect::rectOf(o, w, h);
  if (o.getComponent<eng::UiRect>() && !(r == parent)) {
    out.push_back({path, r});
    return;
  }
  for (const eng::Transform* c : o.transform().children())
    collect(c->object(), path + "/" + c->object().name(), r, w, h, out);
}

// Free ride's verdict gives its place to the phone as the next call slides in (FreeRideController), so
// the two never show at once.
bool takesTurns(const std::string& a, const std::string& b) {
  const auto is = [&](const char* x, const char* y) { return a.starts_with(x) && b.starts_with(y); };
  return is("/FreeRide/Canvas/Result", "/Canvas/Phone") || is("/Canvas/Phone", "/FreeRide/Canvas/Result");
}

bool overlap(const eng::ScreenRect& a, const eng::ScreenRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// In free ride the ride line takes the countdown's place and the customer's verdict shows at each drop-off
// (while the job line says to wait for the passengers).
class LevelHudLayout : public ::testing::TestWithParam<bool> {};

TEST_P(LevelHudLayout, NoTwoWidgetsOverlapAndAllAreOnScreenAtEverySize) {
  const bool freeRide = GetParam();
  test::TestWorld world;
  game::Constants::freeRide = freeRide;
  ASSERT_TRUE(world.loadScene("GamePlay"));
  world.frames(1);
  // The arrow and the minimap are drawn in these slots: without the arrow's the window would fall back to
  // a place nobody checks, without the minimap's there would be no minimap.
  world.object(client::GuidanceArrow::kSlotPath);
  world.object(client::Minimap::kSlotPath);
  eng::SceneObject& phone = world.object("/Canvas/Phone");
  phone.getComponent<eng::UiRect>()->offset = {-24.0f, 214.0f};  // the last key of PhoneCallAnim
  struct Size {
    int w, h;
  };
  for (Size s : {Size{800, 600}, Size{1280, 720}, Size{1920, 1080}, Size{2560, 1080}}) {
    const float W = static_cast<float>(s.w), H = static_cast<float>(s.h);
    SCOPED_TRACE(eng::str(s.w, "x", s.h));
    std::vector<Widget> widgets;
    const eng::ScreenRect screen{0, 0, W, H};
    for (const char* root : {"/Canvas/FrameRate", "/Canvas/GameControls"})
      collect(world.object(root), root, screen, W, H, widgets);
    if (freeRide) {
      std::erase_if(widgets, [](const Widget& w) { return w.path == "/Canvas/GameControls/Timer"; });
      collect(world.object("/FreeRide/Canvas"), "/FreeRide/Canvas", screen, W, H, widgets);
    }
    // The phone, slid in as its clip leaves it, shows over the driving HUD: it must cover none of it.
    widgets.push_back({"/Canvas/Phone (slid in)", eng::UiRect::rectOf(phone, W, H)});
    ASSERT_GE(widgets.size(), 13u);  // cash, countdown, arrow, minimap, job line, speedometer, buttons...
    for (size_t i = 0; i < widgets.size(); ++i) {
      const eng::ScreenRect& a = widgets[i].rect;
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= W + 0.01f && a.y + a.h <= H + 0.01f)
          << widgets[i].path << " leaves the screen";
      for (size_t j = i + 1; j < widgets.size(); ++j)
        if (!takesTurns(widgets[i].path, widgets[j].path)) {
          EXPECT_FALSE(overlap(a, widgets[j].rect)) << widgets[i].path << " covers " << widgets[j].path;
        }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelHudLayout, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FreeRide" : "CityJobs"; });

}  // namespace
