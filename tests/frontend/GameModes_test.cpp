// The mode scene that the level selection's Back() leads to: city jobs returns to the menu scene (free ride:
// level/FreeRide_test.cpp).
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

TEST(GameModes, CityJobsLeadsBackToTheMenuScene) {
  test::TestWorld w;
  ASSERT_TRUE(w.loadScene("ModeSelection"));
  w.frames(1);
  auto r = w->system<eng::UiSystem>().click("/Canvas/Background/CityJobs");
  ASSERT_TRUE(r) << r.reason;
  ASSERT_TRUE(w.stepUntil([&] { return w->scenes().activeName() == "MainMenu"; }, 0.1));
  w.frames(1);
  EXPECT_TRUE(w.object("/Canvas/Splash").activeSelf());
}
