// Tweens move an object along its own axes at a speed with an ease curve, then call an operation by name.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/motion/Tween.h"
#include "support/TestWorld.h"

using eng::Ease;
using eng::Tween;

namespace {

// Starts tweens on objects in small scenes, steps the world and checks where the objects are and
// whether the named operation was called. A tween is begun with moveBy, which returns an id, and
// is then followed through that id with isRunning and kill. This listener component is what a
// finishing tween calls: it counts the calls and notes the frame, so a test can tell when and how
// often the end was reported. The ease curves are checked apart from this, as plain functions of
// progress from 0 to 1.
class TweenListener : public eng::Component {
 public:
  static void describe(eng::Type<TweenListener>& t) { t.op("Stop", &TweenListener::Stop); }
  void Stop() {
    ++calls;
    frame = eng::Time::frameCount();
  }
  int calls = 0;
  unsigned long long frame = 0;
};

class TweenTest : public ::testing::Test {
 protected:
  // The scenes name this component by string, so it has to be registered before a test body loads
  // one. This runs again for each test, so adding the same name repeatedly must work.
  void SetUp() override { eng::Registrar<TweenListener>::add("TweenListener"); }
};

TEST_F(TweenTest, MoveOfThreeAndAHalfUnitsAtHalfAUnitPerSecondTakesSevenSecondsAndCallsItsOperationOnce) {
  test::TestWorld w;
  // Turned 90 degrees about y: its own forward axis is world +x.
  w.load(R"({"objects": [{"name": "Passenger", "position": [1, 0, 2], "rotation": [0, 90, 0],
    "components": [{"type": "TweenListener"}, {"type": "TweenListener"}]}]})");
  auto& o = w.object("/Passenger");
  // The offset is in the object's own axes: 3.5 along its z becomes 3.5 along world x. At 0.5
  // units a second that takes 7 s, or 420 frames at 60 a second.
  eng::TweenId id = Tween::moveBy(o, {0, 0, 3.5f}, 0.5f, Ease::Linear, Tween::LoopType::None, "Stop");
  // An id of 0 means the tween was refused.
  ASSERT_NE(id, 0u);
  unsigned long long begun = w->frameCount();
  w.seconds(3.5);
  EXPECT_NEAR(o.transform().position().x, 1 + 1.75f, 1e-3);
  // 3.5 s were 210 frames; this runs on to frame 419, the last one before the end, where nothing
  // may have been called yet.
  w.frames(419 - 210);
  auto listeners = o.getComponents<TweenListener>();
  EXPECT_EQ(listeners[0]->calls, 0);
  EXPECT_TRUE(Tween::isRunning(id));
  w.frames(1);
  for (auto* l : listeners) {  // every component with the operation hears it, as with a message
    EXPECT_EQ(l->calls, 1);
    EXPECT_EQ(l->frame, begun + 420);
  }
  glm::vec3 p = o.transform().position();
  EXPECT_NEAR(p.x, 4.5f, 1e-4);
  EXPECT_NEAR(p.z, 2.0f, 1e-4);
  EXPECT_FALSE(Tween::isRunning(id));
  // Running well past the end shows that a finished tween neither moves the object further nor
  // calls again.
  w.seconds(5);
  EXPECT_EQ(listeners[0]->calls, 1);
  EXPECT_NEAR(o.transform().position().x, 4.5f, 1e-4);
}

TEST_F(TweenTest, EveryEaseRunsFromStartToEndAndShapesTheWayBetween) {
  struct Row {
    Ease ease;
    float at, expected;
  };
  // The expected values follow from the curves: InQuad at 0.5 is 0.5 squared, 0.25, and InOutCubic
  // at 0.25 is 4 times 0.25 cubed, 0.0625.
  for (Row r : {Row{Ease::Linear, 0.25f, 0.25f}, Row{Ease::InQuad, 0.5f, 0.25f},
                Row{Ease::OutQuad, 0.5f, 0.75f}, Row{Ease::InOutQuad, 0.25f, 0.125f},
                Row{Ease::InOutQuad, 0.75f, 0.875f}, Row{Ease::InCubic, 0.5f, 0.125f},
                Row{Ease::OutCubic, 0.5f, 0.875f}, Row{Ease::InOutCubic, 0.25f, 0.0625f},
                Row{Ease::InSine, 0.5f, 0.29289f}, Row{Ease::OutSine, 0.5f, 0.70711f},
                Row{Ease::InOutSine, 0.5f, 0.5f}, Row{Ease::InOutSine, 0.25f, 0.14645f}}) {
    EXPECT_NEAR(Tween::ease(r.ease, 0.0f), 0.0f, 1e-6) << static_cast<int>(r.ease);
    EXPECT_NEAR(Tween::ease(r.ease, 1.0f), 1.0f, 1e-6) << static_cast<int>(r.ease);
    EXPECT_NEAR(Tween::ease(r.ease, r.at), r.expected, 1e-4) << static_cast<int>(r.ease) << " at " << r.at;
  }
}

TEST_F(TweenTest, LoopsRepeatWithoutEndingAndNeverCallTheirOperation) {
  struct Row {
    Tween::LoopType loop;
    double seconds;
    float z;
  };
  // 2 units at 1 unit/s: 2 s per run.
  for (Row r : {Row{Tween::LoopType::Restart, 3, 1}, Row{Tween::LoopType::Restart, 4.5, 0.5f},
                Row{Tween::LoopType::Yoyo, 3, 1}, Row{Tween::LoopType::Yoyo, 3.5, 0.5f},
                Row{Tween::LoopType::Yoyo, 4.5, 0.5f}}) {
    test::TestWorld w;
    w.load(R"({"objects": [{"name": "Lift", "components": [{"type": "TweenListener"}]}]})");
    auto& o = w.object("/Lift");
    eng::TweenId id = Tween::moveBy(o, {0, 0, 2}, 1.0f, Ease::Linear, r.loop, "Stop");
    // At 3.5 s a yoyo is 1.5 s into its way back, at 2 - 1.5 = 0.5, where a restart would be at
    // 1.5. By 4.5 s it is on its third run, going out again.
    w.seconds(r.seconds);
    EXPECT_NEAR(o.transform().position().z, r.z, 2e-3) << static_cast<int>(r.loop) << " at " << r.seconds;
    EXPECT_EQ(o.getComponent<TweenListener>()->calls, 0);
    EXPECT_TRUE(Tween::isRunning(id));
    Tween::kill(id);
    // A frame runs between the kill and the check, so the id has to be dead by the next frame, not
    // at once.
    w.frames(1);
    EXPECT_FALSE(Tween::isRunning(id));
  }
}

TEST_F(TweenTest, AddsToOtherMotionOfTheObject) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "Box"}]})");
  auto& o = w.object("/Box");
  Tween::moveBy(o, {0, 0, 2}, 1.0f);
  w.seconds(1);
  // Pushed sideways halfway through. The tween must add its step to the current position each
  // frame; writing start plus offset would pull x back to 0.
  o.transform().setLocalPosition(o.transform().localPosition() + glm::vec3(5, 0, 0));
  w.seconds(2);
  EXPECT_NEAR(o.transform().position().x, 5, 1e-4);
  EXPECT_NEAR(o.transform().position().z, 2, 1e-4);
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsSilently) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "Gone", "components": [{"type": "TweenListener"}]}]})");
  eng::TweenId id =
      Tween::moveBy(w.object("/Gone"), {0, 0, 1}, 1.0f, Ease::Linear, Tween::LoopType::None, "Stop");
  w.seconds(0.5);
  // The run would take 1 s, so the object goes away halfway with the end call still due.
  w.object("/Gone").destroy();
  w.seconds(1);
  EXPECT_FALSE(Tween::isRunning(id));
  EXPECT_TRUE(w.errors().empty());
}

TEST_F(TweenTest, SpeedThatIsNotPositiveIsRefusedWithAnError) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "Box"}]})");
  // A speed of 0 would never arrive, so no tween is made, and the error names the object.
  EXPECT_EQ(Tween::moveBy(w.object("/Box"), {0, 0, 1}, 0.0f), 0u);
  ASSERT_EQ(w.errors().size(), 1u);
  EXPECT_NE(w.errors()[0].find("/Box"), std::string::npos);
}

}  // namespace
