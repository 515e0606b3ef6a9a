// The immediate-mode pass: what components draw in onGui is recorded for the frame.
#include <gtest/gtest.h>

#include "engine/core/Describe.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace {

// Draws a readout line along the top of the screen, 2 % of its height tall.
class TopLine : public eng::Component {
 public:
  std::string text = "readout";
  static void describe(eng::Type<TopLine>& t) { t.field("text", &TopLine::text); }
  void onGui(eng::Gui& gui) override {
    const int h = eng::Screen::height() * 2 / 100;
    gui.label({0, 0, float(eng::Screen::width()), float(h)}, text,
              {eng::TextAlignment::UpperLeft, h, eng::Color::rgba(0, 0, 0.5f, 1)});
  }
};

TEST(Gui, LabelsOfTheFramesPassAreRecordedInPixels) {
  eng::Registrar<TopLine>::add("TopLine");
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "A", "components": [{"type": "TopLine"}]},
                         {"name": "B", "components": [{"type": "TopLine", "text": "second"}]}]})");
  auto& ui = w->system<eng::UiSystem>();
  ui.setScreenSize(1920, 1080);
  w.frames(1);
  ASSERT_EQ(ui.guiLabels().size(), 2u);
  const eng::GuiLabel& first = ui.guiLabels()[0];
  EXPECT_EQ(first.rect, (eng::ScreenRect{0, 0, 1920, 21}));  // 1080 * 2 / 100, remainder dropped
  EXPECT_EQ(first.style.fontSize, 21);
  EXPECT_EQ(first.style.color, eng::Color::rgba(0, 0, 0.5f, 1));
  EXPECT_EQ(first.text, "readout");
  EXPECT_EQ(ui.guiLabels()[1].text, "second");

  w.object("/A").setActive(false);
  w.frames(1);
  ASSERT_EQ(ui.guiLabels().size(), 1u);
  EXPECT_EQ(ui.guiLabels()[0].text, "second");
}

}  // namespace
