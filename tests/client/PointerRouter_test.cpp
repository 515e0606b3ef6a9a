// The pointer on the widgets: a press needs the pointer to go down and come up on the same button; a
// driving button gives its input while held, lets go when the finger slides off or the button can no
// longer be pressed, and several fingers hold several inputs. The pause and map keys press the buttons
// that do those things.
#include "client/PointerRouter.h"

#include <gtest/gtest.h>

#include "client/KeyShortcuts.h"
#include "engine/core/Describe.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace {

std::vector<std::string> g_calls;

class LevelScreens : public eng::Component {
 public:
  static void describe(eng::Type<LevelScreens>& t) {
    t.op("GamePaused", &LevelScreens::GamePaused);
    t.op("Resume", &LevelScreens::Resume);
    t.op("OpenBigMap", &LevelScreens::OpenBigMap);
    t.op("Note", &LevelScreens::Note);
  }
  void GamePaused() { g_calls.push_back("GamePaused"); }
  void Resume() { g_calls.push_back("Resume"); }
  void OpenBigMap() { g_calls.push_back("OpenBigMap"); }
  void Note(const std::string& s) { g_calls.push_back(s); }
};

// 1280 x 720: Ok in the middle; the driving panel along the bottom: left (0-200), right (200-400),
// reverse (880-1080), throttle (1080-1280); a pause button top right; a hidden pause dialog with Resume.
constexpr const char* kScene = R"({"objects": [
  {"name": "Level", "components": [{"type": "LevelScreens"}]},
  {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "Ok", "components": [{"type": "UiRect", "size": [200, 100]},
      {"type": "UiButton", "bindings": [{"target": "/Level", "component": "LevelScreens", "op": "Note", "arg": "ok"}]}]},
    {"name": "Panel", "children": [
      {"name": "Left", "components": [
        {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [200, 200]},
        {"type": "UiButton"}, {"type": "DrivingButton", "input": "left"}]},
      {"name": "Right", "components": [
        {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "offset": [200, 0], "size": [200, 200]},
        {"type": "UiButton"}, {"type": "DrivingButton", "input": "right"}]},
      {"name": "Reverse", "components": [
        {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "offset": [-200, 0], "size": [200, 200]},
        {"type": "UiButton"}, {"type": "DrivingButton", "input": "reverse"}]},
      {"name": "Throttle", "components": [
        {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [200, 200]},
        {"type": "UiButton"}, {"type": "DrivingButton", "input": "throttle"}]}]},
    {"name": "Pause", "components": [
      {"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "size": [80, 80]},
      {"type": "UiButton", "bindings": [{"target": "/Level", "component": "LevelScreens", "op": "GamePaused"}]}]},
    {"name": "Paused", "active": false, "children": [
      {"name": "Resume", "components": [{"type": "UiRect", "offset": [0, 200], "size": [200, 80]},
        {"type": "UiButton", "bindings": [{"target": "/Level", "component": "LevelScreens", "op": "Resume"}]}]}]}]}]})";

class PointerRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Registrar<LevelScreens>::add("LevelScreens");
    g_calls.clear();
    w.load(kScene);
    w.frames(1);
  }
  eng::UiSystem& ui() { return w->system<eng::UiSystem>(); }

  test::TestWorld w;
  client::PointerRouter router;
};

TEST_F(PointerRouterTest, APressNeedsDownAndUpOnTheSameButton) {
  router.down(ui(), client::PointerRouter::kMouse, {640, 360});
  EXPECT_TRUE(router.holding(w.get<eng::UiButton>("/Canvas/Ok")));
  EXPECT_FALSE(router.up(ui(), client::PointerRouter::kMouse, {100, 100}));  // dragged off: no press
  router.down(ui(), client::PointerRouter::kMouse, {640, 360});
  EXPECT_TRUE(router.up(ui(), client::PointerRouter::kMouse, {700, 380}));
  w.frames(1);
  EXPECT_EQ(g_calls, std::vector<std::string>{"ok"});
  EXPECT_FALSE(router.driving(ui()).any());  // an ordinary button drives nothing
}

TEST_F(PointerRouterTest, DrivingButtonsHoldTheirInputWhileHeld) {
  router.down(ui(), 1, {1180, 620});  // a thumb on the throttle
  router.down(ui(), 2, {100, 620});   // another on the left
  auto d = router.driving(ui());
  EXPECT_EQ(d.throttle, 1.0f);
  EXPECT_EQ(d.steer, -1);
  router.move(ui(), 2, {300, 620});  // slides onto the right
  EXPECT_EQ(router.driving(ui()).steer, 1);
  router.move(ui(), 2, {640, 360});  // and off the panel
  EXPECT_EQ(router.driving(ui()).steer, 0);
  router.move(ui(), 1, {980, 620});  // the throttle thumb slides onto reverse
  d = router.driving(ui());
  EXPECT_EQ(d.throttle, 0.0f);
  EXPECT_EQ(d.reverse, 1.0f);

  // The panel hidden (the taxi frozen for passengers) lets go at once, and gives nothing on return.
  w.object("/Canvas/Panel").setActive(false);
  EXPECT_FALSE(router.driving(ui()).any());
  router.up(ui(), 1, {980, 620});
  w.object("/Canvas/Panel").setActive(true);
  EXPECT_FALSE(router.driving(ui()).any());
  w.frames(1);
  EXPECT_TRUE(g_calls.empty());  // lifting a thumb off a pedal presses nothing else
}

TEST_F(PointerRouterTest, ACoveringAdLetsNothingBeHeldOrPressed) {
  ui().setInputBlocker([] { return std::string("covered by a full-screen ad (test)"); });
  router.down(ui(), 1, {1180, 620});
  EXPECT_FALSE(router.driving(ui()).any());
  router.down(ui(), client::PointerRouter::kMouse, {640, 360});
  EXPECT_FALSE(router.up(ui(), client::PointerRouter::kMouse, {640, 360}));
  EXPECT_FALSE(client::KeyShortcuts::press(ui(), client::KeyShortcuts::kPause));
}

TEST_F(PointerRouterTest, ThePauseKeyPressesResumeWhileTheDialogShowsItElsePause) {
  EXPECT_TRUE(client::KeyShortcuts::press(ui(), client::KeyShortcuts::kPause));
  w.frames(1);
  w.object("/Canvas/Paused").setActive(true);
  EXPECT_TRUE(client::KeyShortcuts::press(ui(), client::KeyShortcuts::kPause));
  w.frames(1);
  EXPECT_TRUE(client::KeyShortcuts::press(ui(), client::KeyShortcuts::kMap) == false);  // no map button here
  EXPECT_EQ(g_calls, (std::vector<std::string>{"GamePaused", "Resume"}));
}

}  // namespace
