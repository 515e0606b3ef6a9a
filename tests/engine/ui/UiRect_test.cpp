// Widget rectangles: anchors, size, pivot and offset in the 1280 x 720 reference space, scaled to the
// window by its height.
#include <gtest/gtest.h>

#include "engine/ui/UiRect.h"
#include "support/TestWorld.h"

using eng::ScreenRect;

namespace {

// Anchors and pivot are fractions, offset and size are reference units still to be multiplied by
// scale, and parent and expected are in window pixels.
struct RectCase {
  const char* what;
  glm::vec2 anchorMin, anchorMax, offset, size, pivot;
  ScreenRect parent;
  float scale;
  ScreenRect expected;
};

// On each axis the expected length is the anchor span times the parent's length plus size times
// scale; a negative size therefore leaves a margin, as in 1280 - 40 = 1240. In the "scaled 1.5"
// case the width is 200 * 1.5 = 300 and x is 960 (middle) + 150 (offset) - 150 (half the width) =
// 960.
TEST(UiRect, PlaceFollowsAnchorsPivotAndOffset) {
  const ScreenRect screen{0, 0, 1280, 720};
  const RectCase cases[] = {
      {"centred point anchor",
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {200, 80},
       {.5f, .5f},
       screen,
       1,
       {540, 320, 200, 80}},
      {"stretched fills the parent", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {.5f, .5f}, screen, 1, screen},
      {"stretched with a 20 margin",
       {0, 0},
       {1, 1},
       {0, 0},
       {-40, -40},
       {.5f, .5f},
       screen,
       1,
       {20, 20, 1240, 680}},
      {"top-left corner, moved in", {0, 0}, {0, 0}, {10, 5}, {100, 50}, {0, 0}, screen, 1, {10, 5, 100, 50}},
      {"bottom-right corner", {1, 1}, {1, 1}, {0, 0}, {100, 50}, {1, 1}, screen, 1, {1180, 670, 100, 50}},
      {"top bar, full width", {0, 0}, {1, 0}, {0, 0}, {0, 60}, {.5f, 0}, screen, 1, {0, 0, 1280, 60}},
      {"scaled 1.5",
       {.5f, .5f},
       {.5f, .5f},
       {100, 0},
       {200, 80},
       {.5f, .5f},
       {0, 0, 1920, 1080},
       1.5f,
       {960, 480, 300, 120}},
      {"inside a parent",
       {0, 0},
       {.5f, 1},
       {0, 0},
       {0, 0},
       {0, 0},
       {100, 100, 400, 200},
       1,
       {100, 100, 200, 200}},
  };
  for (const auto& c : cases) {
    // A bare component in no world: everything the result depends on is set here or passed to
    // place().
    eng::UiRect r;
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.offset = c.offset;
    r.size = c.size;
    r.pivot = c.pivot;
    EXPECT_EQ(r.place(c.parent, c.scale), c.expected) << c.what;
  }
}

TEST(UiRect, ScreenRectGoesThroughEveryRectAboveAndMatchesTheWindowHeight) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "Dialog", "components": [{"type": "UiRect", "size": [600, 400]}], "children": [
      {"name": "Group", "children": [
        {"name": "Title", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0],
                                          "pivot": [0.5, 0], "size": [0, 50]}]}]}]}]}]})");
  auto& title = w.get<eng::UiRect>("/Canvas/Dialog/Group/Title");
  // Dialog is centred, at (1280 - 600) / 2 = 340 and (720 - 400) / 2 = 160. Group has no UiRect
  // and is passed over, so Title stretches across Dialog's 600.
  EXPECT_EQ(title.computeScreenRect(1280, 720), (ScreenRect{340, 160, 600, 50}));
  // A wider window of the same height keeps sizes and re-centres; a taller one scales everything.
  EXPECT_EQ(title.computeScreenRect(1600, 720), (ScreenRect{500, 160, 600, 50}));
  // Half the reference height gives scale 0.5: Dialog becomes 300 x 200 at (640 - 300) / 2 = 170
  // and (360 - 200) / 2 = 80, and Title's 50 becomes 25.
  EXPECT_EQ(title.computeScreenRect(640, 360), (ScreenRect{170, 80, 300, 25}));
}

}  // namespace
