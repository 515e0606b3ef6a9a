// Button presses: refused presses say why and do nothing; accepted ones run their bindings in order at
// the start of the next frame, checked again then; the pointer presses only the top-most button.
#include <gtest/gtest.h>

#include "engine/core/Describe.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace {

std::vector<std::string> g_notes;

class Recorder : public eng::Component {
 public:
  static void describe(eng::Type<Recorder>& t) {
    t.op("Note", &Recorder::Note);
    t.op("Count", &Recorder::Count);
    t.op("SeeDialog", &Recorder::SeeDialog);
    t.op("Fail", &Recorder::Fail);
  }
  void Note(const std::string& s) { g_notes.push_back(s); }
  void Count(int n) { g_notes.push_back(std::to_string(n)); }
  void SeeDialog() {
    g_notes.push_back(world().findPath("/Canvas/Dialog")->activeInHierarchy() ? "dialog shown"
                                                                              : "dialog hidden");
  }
  void Fail() { throw std::runtime_error("broken handler"); }
};

// Canvas 1280 x 720: Menu/Play fills the middle; Dialog (hidden) covers the whole screen with a panel and
// holds its own Ok button at the bottom right; Hider sits at the top left, Locked and Grey at the top right.
constexpr const char* kScene = R"({"objects": [
  {"name": "Recorder", "components": [{"type": "Recorder"}]},
  {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "Menu", "children": [
      {"name": "Play", "components": [
        {"type": "UiRect", "size": [400, 200]},
        {"type": "UiButton", "label": "Play", "bindings": [
          {"target": "/Recorder", "component": "Recorder", "op": "Note", "arg": "first"},
          {"target": "/Recorder", "component": "Recorder", "op": "Fail"},
          {"target": "/Canvas/Dialog", "component": "SceneObject", "op": "setActive", "arg": true},
          {"target": "/Recorder", "component": "Recorder", "op": "SeeDialog"},
          {"target": "/Recorder", "component": "Recorder", "op": "Count", "arg": 42}]}],
       "children": [{"name": "Caption", "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
          {"type": "UiText", "text": "Play"}]}]},
      {"name": "Hider", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [100, 100]},
        {"type": "UiButton", "bindings": [
          {"target": "/Canvas/Menu/Play", "component": "SceneObject", "op": "setActive", "arg": false}]}]}]},
    {"name": "Locked", "components": [{"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0]},
                                      {"type": "UiButton", "enabled": false}]},
    {"name": "Grey", "components": [{"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0]},
                                    {"type": "UiButton", "interactable": false}]},
    {"name": "Dialog", "active": false, "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "UiPanel"}],
     "children": [{"name": "Ok", "components": [
        {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [100, 50]},
        {"type": "UiButton", "bindings": [
          {"target": "/Recorder", "component": "Recorder", "op": "Note", "arg": "ok"}]}]}]}]}]})";

class UiButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Registrar<Recorder>::add("Recorder");
    g_notes.clear();
    w.load(kScene);
  }
  eng::UiSystem& ui() { return w->system<eng::UiSystem>(); }

  test::TestWorld w;
};

TEST_F(UiButtonTest, BindingsRunInOrderAtTheStartOfTheNextFrame) {
  auto r = ui().click("/Canvas/Menu/Play");
  ASSERT_TRUE(r) << r.reason;
  EXPECT_TRUE(g_notes.empty());  // a press is input: nothing happens before the next frame
  w.frames(1);
  // The failing handler is logged and the list goes on; setActive took effect before the next binding.
  EXPECT_EQ(g_notes, (std::vector<std::string>{"first", "dialog shown", "42"}));
  EXPECT_TRUE(w.logged("broken handler"));
}

TEST_F(UiButtonTest, RefusedPressesSayWhyAndDoNothing) {
  ui().setInputBlocker([] { return std::string(); });  // installed but not blocking
  const std::pair<const char*, const char*> cases[] = {
      {"/Canvas/Dialog/Ok", "button /Canvas/Dialog/Ok is hidden"},
      {"/Canvas/Locked", "button /Canvas/Locked is disabled"},
      {"/Canvas/Grey", "button /Canvas/Grey is not interactable"},
      {"/Canvas/Menu", "/Canvas/Menu has no button"},
      {"/Canvas/Nothing", "there is no object at /Canvas/Nothing"},
  };
  for (auto& [path, reason] : cases) {
    auto r = ui().click(path);
    EXPECT_FALSE(r) << path;
    EXPECT_EQ(r.reason, reason);
  }
  ui().setInputBlocker([] { return std::string("covered by a full-screen ad"); });
  auto r = ui().click("/Canvas/Menu/Play");
  EXPECT_EQ(r.reason, "button /Canvas/Menu/Play is covered by a full-screen ad");
  w.frames(2);
  EXPECT_TRUE(g_notes.empty());

  ui().setInputBlocker({});
  EXPECT_TRUE(ui().click("/Canvas/Menu/Play"));
}

TEST_F(UiButtonTest, PressThatAnEarlierPressOfTheFrameMadeImpossibleIsDropped) {
  ASSERT_TRUE(ui().click("/Canvas/Menu/Hider"));
  ASSERT_TRUE(ui().click("/Canvas/Menu/Play"));  // still visible when clicked
  w.frames(1);
  EXPECT_TRUE(g_notes.empty());
  EXPECT_TRUE(w.logged("press dropped: button /Canvas/Menu/Play is hidden"));
}

TEST_F(UiButtonTest, PointerPressesTheTopMostButtonAndPanelsCoverWhatIsBelow) {
  const glm::vec2 middle{640, 360}, corner{20, 20}, bottomRight{1270, 710}, topRight{1270, 10};
  EXPECT_EQ(ui().hitTest(middle), &w.get<eng::UiButton>("/Canvas/Menu/Play"));  // through its caption text
  EXPECT_EQ(ui().hitTest(corner), &w.get<eng::UiButton>("/Canvas/Menu/Hider"));
  EXPECT_EQ(ui().hitTest(topRight), nullptr);  // a button that cannot be pressed still covers the spot

  w.object("/Canvas/Dialog").setActive(true);
  EXPECT_EQ(ui().hitTest(middle), nullptr);  // the dialog's panel lies over the menu
  EXPECT_EQ(ui().hitTest(corner), nullptr);
  EXPECT_EQ(ui().hitTest(bottomRight), &w.get<eng::UiButton>("/Canvas/Dialog/Ok"));

  // The same layout on a 1920 x 1080 window: everything scales by 1.5.
  ui().setScreenSize(1920, 1080);
  EXPECT_EQ(ui().hitTest({1905, 1065}), &w.get<eng::UiButton>("/Canvas/Dialog/Ok"));
  EXPECT_EQ(ui().hitTest({1905 - 160, 1065}), nullptr);
  ASSERT_TRUE(ui().clickAt({1905, 1065}));
  w.frames(1);
  EXPECT_EQ(g_notes, std::vector<std::string>{"ok"});
}

}  // namespace
