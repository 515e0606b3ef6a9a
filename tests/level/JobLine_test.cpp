// The job line over a whole job, as the autopilot plays the first level: it walks through the steps in
// order, and while the passengers walk to or from the held taxi it says to wait, never to drive on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/VehicleController.h"
#include "engine/ui/UiText.h"
#include "level/JobLine.h"
#include "level/PhoneCallController.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

// The step a job line names: its first line, without the distance.
std::string stepOf(const std::string& text) {
  std::string s = text.substr(0, text.find('\n'));
  if (const size_t dash = s.find(" \u2014 "); dash != std::string::npos) s.resize(dash);
  return s;
}

TEST(JobLine, WalksThroughTheJobAndSaysToWaitWhileThePassengersWalk) {
  test::TestWorld w;
  w.prefs().setInt("GDPRPolicy", 1);
  game::Constants::level = 0;
  game::Constants::selectedTaxi = 0;
  ASSERT_TRUE(w.loadScene("GamePlay"));
  autopilot::Autopilot pilot({});
  std::vector<std::string> steps;
  int heldFrames = 0;
  bool wasHeld = false;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        pilot.beforeFrame(w.world());
        game::JobLine* line = w->findAll<game::JobLine>().front();
        eng::UiText* text = line->jobText.get();
        if (!text) return true;
        const std::string step = stepOf(text->text);
        if (steps.empty() || steps.back() != step) steps.push_back(step);
        // The line is written during the frame, so it follows a change of the taxi's state a frame
        // later: a frame held after a held frame must say to wait.
        const game::PhoneCallController* phone = game::PhoneCallController::instance.get();
        bool held = false;
        for (eng::VehicleController* v : w->findAll<eng::VehicleController>())
          held |= v->enabled() && v->object().compareTag("Taxi") && !v->playerControl();
        held = held && phone && !phone->onCall() && phone->callCounter() > 0;
        if (held && wasHeld) {
          ++heldFrames;
          EXPECT_EQ(step, "Wait for the passengers") << "at " << w->time();
        }
        wasHeld = held;
        return pilot.finished();
      },
      240))
      << "the level did not end; the autopilot says: " << pilot.reason();
  EXPECT_GT(heldFrames, 60);  // boarding and leaving take seconds
  const std::vector<std::string> order = {"Answer the phone", "Drive to the pick-up",
                                          "Wait for the passengers", "Drive to the drop-off",
                                          "Wait for the passengers"};
  size_t next = 0;
  for (const std::string& s : steps)
    if (next < order.size() && s == order[next]) ++next;
  EXPECT_EQ(next, order.size()) << "steps seen: " << testing::PrintToString(steps);
}

}  // namespace
