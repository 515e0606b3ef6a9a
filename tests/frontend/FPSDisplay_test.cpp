// The frame-rate readout: an exponential average of the scaled frame time written as "16.6 ms (60 fps)",
// and the empty label along the top of the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "frontend/FPSDisplay.h"
#include "support/TestWorld.h"

namespace {

// A fpsText of "." points the readout at its own object, so its text and its smoothed value are
// both read back from /Canvas/Fps.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "Fps", "components": [{"type": "UiText"}, {"type": "FPSDisplay", "fpsText": "."}]}]}]})";

TEST(FPSDisplay, ConstantFramesReadSixteenPointSixAfterFifty) {
  test::TestWorld w;
  w.load(kScene);
  w.frames(50);
  auto& readout = w.get<game::FPSDisplay>("/Canvas/Fps");
  // The average starts at zero and closes a tenth of the gap to the frame time each frame. After
  // 50 frames 0.9^50, about 0.5 %, is still missing: 16.58 ms, written as 16.6.
  EXPECT_NEAR(readout.deltaTime, (1.0 / 60) * (1 - std::pow(0.9, 50)), 1e-6);
  EXPECT_EQ(w.get<eng::UiText>("/Canvas/Fps").text, "16.6 ms (60 fps)");
  w.frames(100);
  EXPECT_EQ(w.get<eng::UiText>("/Canvas/Fps").text, "16.7 ms (60 fps)");
}

TEST(FPSDisplay, ReadsScaledTime) {
  test::TestWorld w;
  // Set before the first frame, so that no full-length frame enters the average and it settles at
  // 1/600 s.
  w->setTimeScale(0.1f);  // the pause dialog
  w.load(kScene);
  w.frames(200);
  EXPECT_EQ(w.get<eng::UiText>("/Canvas/Fps").text, "1.7 ms (600 fps)");
}

TEST(FPSDisplay, KeepsItsLastReadingWhileGameTimeStandsStill) {
  test::TestWorld w;
  w.load(kScene);
  w.frames(100);
  auto& readout = w.get<game::FPSDisplay>("/Canvas/Fps");
  auto text = [&] { return w.get<eng::UiText>("/Canvas/Fps").text; };
  const std::string before = text();
  const float smoothed = readout.deltaTime;
  w->setTimeScale(0.0f);  // the completion dialog
  w.frames(600);
  // Averaging in 600 zero-length frames would pull the reading down to almost nothing, so the
  // update has to be skipped while time stands still.
  EXPECT_EQ(text(), before);
  EXPECT_EQ(readout.deltaTime, smoothed);
  EXPECT_EQ(readout.fps, 1.0f / smoothed);
  // Time moving again (slowed) goes on from the kept reading.
  w->setTimeScale(0.1f);
  w.frames(1);
  // One step closes a tenth of the gap: from about 16.67 ms towards 1.67 ms gives about 15.17 ms.
  EXPECT_NEAR(readout.deltaTime, smoothed + (1.0f / 600 - smoothed) * 0.1f, 1e-7);
  w.frames(200);
  EXPECT_EQ(text(), "1.7 ms (600 fps)");
}

TEST(FPSDisplay, WritesNothingBeforeGameTimeFirstMoves) {
  test::TestWorld w;
  w->setTimeScale(0.0f);
  w.load(kScene);
  w.frames(30);
  EXPECT_EQ(w.get<eng::UiText>("/Canvas/Fps").text, "");
  EXPECT_EQ(w.get<game::FPSDisplay>("/Canvas/Fps").deltaTime, 0.0f);
}

TEST(FPSDisplay, DrawsAnEmptyDarkBlueLabelAlongTheTopEdge) {
  test::TestWorld w;
  // A height of 730 tells dropping from rounding: 2 % is 14.6, which rounding would make 15, while
  // 720 gives 14 either way.
  w->system<eng::UiSystem>().setScreenSize(1280, 730);
  w.load(kScene);
  w.frames(2);
  auto& labels = w->system<eng::UiSystem>().guiLabels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].rect, (eng::ScreenRect{0, 0, 1280, 14}));  // 2 % of 730, remainder dropped
  EXPECT_EQ(labels[0].text, "");
  EXPECT_EQ(labels[0].style.fontSize, 14);
  EXPECT_EQ(labels[0].style.alignment, eng::TextAlignment::UpperLeft);
  EXPECT_EQ(labels[0].style.color, eng::Color::rgba(0, 0, 0.5f, 1));
}

}  // namespace
