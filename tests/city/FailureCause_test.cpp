// Every way a level fails ends in a dialog that says what happened, in the words of its cause: the
// pedestrian (with the taxi's speed), the water, the ledge, the countdown, and a failure nothing
// explained (a scene's own button).
#include <gtest/gtest.h>

#include <functional>

#include "city/CityFixture.h"
#include "level/GameUIController.h"
#include "level/TimeManager.h"
#include "state/Constants.h"

using namespace citytest;

namespace {

// The zone lies 30 m ahead of the taxi's start and 2 m down, so a taxi at the origin begins
// outside it. The water and ledge cases differ only in the `isWater` flag.
std::string zone(bool water) {
  return std::string(R"({"name": "Zone", "position": [0, -2, 30], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 10]},
      {"type": "WaterCollision", "isWater": )") +
         (water ? "true" : "false") + "}]}";
}

TEST(FailureCause, EachWayToFailSaysWhatHappenedInItsDialog) {
  // It has no path mover, so it stands on the taxi's line, its volume 4 m wide across the way.
  const std::string walker = R"({"name": "Walker", "tag": "Padetrain", "position": [0, 0, 12], "components": [
      {"type": "RigidBody", "isKinematic": true},
      {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 1], "center": [0, 1, 0]},
      {"type": "Animator", "controller": "Pedestrian"}, {"type": "AudioSource"},
      {"type": "CivlianController", "deathSound": "DeathSound"}]})";
  const std::string countdown = R"({"name": "Timer", "components": [{"type": "UiText"},
      {"type": "TimeManager", "timerText": "."}]})";
  struct Case {
    const char* name;
    std::vector<std::string> objects;
    std::function<void(test::TestWorld&)> act;
    // Path of the screen to wait for; its "Cause" child holds the text compared with `line`.
    const char* dialog;
    const char* line;
  };
  const Case cases[] = {
      {"pedestrian",
       {walker},
       [](test::TestWorld& w) {
         // 30 km/h is about 8.3 m/s, so the 12 m to the walker take roughly 1.4 s, well inside the
         // 5 s wait below. The expected line quotes this speed.
         glide(w, {0, 0, 30.0f / 3.6f});
       },
       "/UI/Failed",
       "The taxi hit a pedestrian at 30 km/h."},
      {"water",
       {zone(true)},
       [](test::TestWorld& w) {
         place(w, "/Taxi", {0, -2, 30});
       },
       "/UI/Failed",
       "The taxi went into the water."},
      {"ledge",
       {zone(false)},
       [](test::TestWorld& w) {
         place(w, "/Taxi", {0, -2, 30});
       },
       "/UI/Failed",
       "The taxi went over the edge."},
      {"countdown",
       {countdown},
       [](test::TestWorld& w) { w.get<game::TimeManager>("/Timer").timer = 0.5f; },
       "/UI/TimeUp",
       "The countdown ran out."},
      {"a scene's button",
       {},
       [](test::TestWorld& w) { w.get<game::GameUIController>("/UI").GameFailed(); },
       "/UI/Failed",
       "The shift ended early."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> objects = {failureScreens(), taxi({0, 0, 0})};
    objects.insert(objects.end(), c.objects.begin(), c.objects.end());
    test::TestWorld w;
    // Each case gets its own world, holding the shared screens and taxi plus its own objects, so
    // no other case's zone or timer can end the level.
    w.load(scene(objects));
    w.frames(2);
    c.act(w);
    // Polls because a failure screen may come some time after its cause. A timeout here ends the
    // whole test, while a wrong text below still lets the later cases run.
    ASSERT_TRUE(w.stepUntil([&] { return w.object(c.dialog).activeSelf(); }, 5.0))
        << c.dialog << " never showed";
    EXPECT_EQ(w.get<eng::UiText>(std::string(c.dialog) + "/Cause").text, c.line);
  }
}

}  // namespace
