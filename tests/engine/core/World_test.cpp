// The frame loop's observable order: wake, start, update, routines, scheduled calls, messages, deferred
// destruction and the fault guard.
#include <gtest/gtest.h>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

using eng::Routine;
using eng::wait;

namespace {

// Probe components record their callbacks as text in one global list, and the tests load small
// JSON scenes, step frames and look for those entries. An entry carries the frame it was made in,
// so one string checks both that something ran and when. With 60 frames to a second, delays turn
// into frame numbers: a call due after 1 s is expected at frame 60. The list outlives a test, so
// the fixture empties it, and it registers the component types before a scene can name them.
std::vector<std::string> g_events;

void note(const std::string& e) {
  g_events.push_back(e + "@" + std::to_string(eng::Time::frameCount()));
}

class Probe : public eng::Component {
 public:
  std::string label = "p";
  float waitSeconds = -1;  // < 0: no routine started in start()
  eng::Ref<eng::SceneObject> other;

  // The fields can be set from scene JSON, and the operations are reached by name through
  // schedule, cancel and sendMessage. The name "other" also turns up in the text of the missing
  // reference error.
  static void describe(eng::Type<Probe>& t) {
    t.field("label", &Probe::label);
    t.field("waitSeconds", &Probe::waitSeconds);
    t.field("other", &Probe::other);
    t.op("Ping", &Probe::Ping);
    t.op("Tick", &Probe::Tick);
    t.op("StopTicking", &Probe::StopTicking);
    t.op("Say", &Probe::Say);
  }
  void wake() override { note(label + ".wake"); }
  void onEnable() override { note(label + ".enable"); }
  void start() override {
    note(label + ".start");
    if (waitSeconds >= 0) startRoutine(Waiter());
  }
  // Only the first two updates are noted, which keeps long runs short in the log and lets a test
  // look at the last entry.
  void update() override {
    if (updates++ < 2) note(label + ".update");
  }
  void onDisable() override { note(label + ".disable"); }
  void onDestroy() override { note(label + ".destroy"); }

  Routine Waiter() {
    note(label + ".routine-begin");
    co_await wait(waitSeconds);
    note(label + ".routine-end");
  }
  // Started between frames 1 and 2, it runs at once to the first wait, resumes in frame 2 and
  // again in frame 3. By then an object destroyed before frame 2 is gone.
  Routine FollowOther() {
    co_await wait(0);
    co_await wait(0);
    note(label + ".follow:" + other->name());  // throws MissingReference when gone
  }
  void Ping() { note(label + ".Ping"); }
  // The count starts at 0 and the default limit is -1, so it doesn't cancel unless a test sets a
  // limit. With 3, the third call cancels the repetition from inside itself.
  void Tick() {
    note(label + ".Tick");
    if (++ticks == ticksBeforeCancel) cancel("Tick");
  }
  void StopTicking() { cancelAll(); }
  void Say(const std::string& s) { note(label + ".Say:" + s); }

  int updates = 0;
  int ticks = 0;
  int ticksBeforeCancel = -1;
};

// Has no operations, so a message sent to its object has to pass over it to reach the Probe behind
// it.
class Silent : public eng::Component {};

void registerProbe() {
  eng::Registrar<Probe>::add("Probe");
  eng::Registrar<Silent>::add("Silent");
}

// Matches the whole entry, frame number included: "a.start@1" is not found if the start came in
// frame 2.
bool has(const std::string& e) {
  return std::find(g_events.begin(), g_events.end(), e) != g_events.end();
}
// An absent entry gives -1, which is less than any real position, so an order check alone can pass
// for an event that never happened.
int indexOf(const std::string& e) {
  auto it = std::find(g_events.begin(), g_events.end(), e);
  return it == g_events.end() ? -1 : static_cast<int>(it - g_events.begin());
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerProbe();
    g_events.clear();
  }
};

TEST_F(WorldTest, WakeOfEveryComponentComesBeforeAnyStartAndStartBeforeFirstUpdate) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
    {"name": "B", "components": [{"type": "Probe", "label": "b"}],
     "children": [{"name": "C", "components": [{"type": "Probe", "label": "c"}]}]}]})");
  EXPECT_TRUE(has("a.wake@0"));
  EXPECT_TRUE(has("c.wake@0"));
  EXPECT_LT(indexOf("a.wake@0"), indexOf("b.wake@0"));
  EXPECT_LT(indexOf("b.wake@0"), indexOf("c.wake@0"));
  w.frames(1);
  // Loading already woke and enabled the objects at frame 0; start waits for the first step.
  EXPECT_GT(indexOf("a.start@1"), indexOf("c.enable@0"));
  EXPECT_LT(indexOf("c.start@1"), indexOf("a.update@1"));  // every start of the frame before any update
  EXPECT_TRUE(has("c.update@1"));
}

TEST_F(WorldTest, InactiveObjectWakesOnFirstActivationAndStartsNextFrame) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "A", "active": false, "components": [{"type": "Probe", "label": "a"}]}]})");
  w.frames(2);
  EXPECT_TRUE(g_events.empty());
  // Wake and enable run inside this call, so they carry frame 2, the last one stepped; start
  // follows in frame 3.
  w.object("/A").setActive(true);
  EXPECT_TRUE(has("a.wake@2"));
  EXPECT_TRUE(has("a.enable@2"));
  w.frames(1);
  EXPECT_TRUE(has("a.start@3"));
  w.object("/A").setActive(false);
  EXPECT_TRUE(has("a.disable@3"));
}

// At scale 0.1 a frame adds 1/600 s, so 0.5 s takes 300 frames after frame 1 and the routine
// resumes at 301.
struct WaitCase {
  float scale;
  float seconds;
  int expectedFrame;  // frame at which the routine resumes; -1: never within 600 frames
};

class RoutineWaits : public WorldTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeOnFirstFrameAtWhichThatMuchScaledTimeHasPassed) {
  WaitCase c = GetParam();
  test::TestWorld w;
  w->setTimeScale(c.scale);
  w.load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a", "waitSeconds": )" +
         std::to_string(c.seconds) + "}]}]}");
  w.frames(600);
  // Started in start() of frame 1, so the body ran at once up to its wait.
  EXPECT_TRUE(has("a.routine-begin@1"));
  if (c.expectedFrame < 0) {
    EXPECT_EQ(indexOf("a.routine-end@" + std::to_string(c.expectedFrame)), -1);
    for (auto& e : g_events) EXPECT_EQ(e.find("routine-end"), std::string::npos) << e;
  } else {
    EXPECT_TRUE(has("a.routine-end@" + std::to_string(c.expectedFrame)))
        << ::testing::PrintToString(g_events);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, RoutineWaits,
                         ::testing::Values(WaitCase{1.0f, 0.0f, 2},   // wait(0): next frame
                                           WaitCase{1.0f, 0.5f, 31},  // 30 frames of 1/60 after frame 1
                                           WaitCase{1.0f, 1.0f, 61},
                                           WaitCase{0.1f, 0.5f, 301},   // ten times as many frames
                                           WaitCase{0.0f, 0.0f, 2},     // wait(0) does not need time to pass
                                           WaitCase{0.0f, 0.5f, -1}));  // never at time scale 0

TEST_F(WorldTest, ScheduledCallsOnceRepeatingAndCancelledFromInside) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
  auto& p = w.get<Probe>("/A");
  p.ticksBeforeCancel = 3;
  p.schedule("Ping", 1.0f);
  p.scheduleRepeating("Tick", 1.0f, 3.0f);
  // 12 s is 720 frames, past frame 600 where a fourth Tick would fall, so its absence shows that
  // the cancel worked.
  w.seconds(12);
  EXPECT_TRUE(has("a.Ping@60"));  // scheduled at frame 0 (time 0): due at 1 s = frame 60
  EXPECT_EQ(std::count_if(g_events.begin(), g_events.end(),
                          [](auto& e) { return e.find("Ping") != std::string::npos; }),
            1);
  // 1, 4, 7 s, then it cancelled itself.
  EXPECT_TRUE(has("a.Tick@60"));
  EXPECT_TRUE(has("a.Tick@240"));
  EXPECT_TRUE(has("a.Tick@420"));
  EXPECT_FALSE(has("a.Tick@600"));
}

TEST_F(WorldTest, CancelAllFromInsideAScheduledCallStopsEverything) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
  auto& p = w.get<Probe>("/A");
  p.scheduleRepeating("Tick", 0.5f, 0.5f);
  p.schedule("StopTicking", 1.2f);
  p.schedule("Ping", 2.0f);
  // StopTicking is due at 1.2 s, frame 72: after the Tick at 60 and before the Tick at 90 and the
  // Ping at 120, both of which would fit in these 180 frames.
  w.seconds(3);
  EXPECT_TRUE(has("a.Tick@30"));
  EXPECT_TRUE(has("a.Tick@60"));
  EXPECT_FALSE(has("a.Tick@90"));
  EXPECT_FALSE(has("a.Ping@120"));
}

TEST_F(WorldTest, ScheduledCallsFollowScaledTimeAndRunEarliestFirst) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
  auto& p = w.get<Probe>("/A");
  w->setTimeScale(0.5f);
  p.schedule("Tick", 1.0f);
  // Scheduled second but due first, so the order of the calls to schedule does not decide the
  // order they run in.
  p.schedule("Ping", 0.5f);
  w.seconds(3);
  EXPECT_TRUE(has("a.Ping@60"));  // 0.5 s of scaled time = 1 s of frames at half speed
  EXPECT_TRUE(has("a.Tick@120"));
  w->setTimeScale(0.0f);
  p.schedule("Ping", 0.1f);
  w.seconds(5);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a.Ping@60"), 1);
  // At scale 0 the new Ping never comes due, so the earlier Tick is still the last entry after 300
  // more frames.
  EXPECT_EQ(g_events.back(), "a.Tick@120");
}

TEST_F(WorldTest, MessageReachesEveryComponentWithTheOperationAndNoneIsFine) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "A", "components": [
    {"type": "Probe", "label": "x"}, {"type": "Silent"}, {"type": "Probe", "label": "y"}]}]})");
  w->sendMessage(w.object("/A"), "Say", std::string("hi"));
  EXPECT_TRUE(has("x.Say:hi@0"));
  EXPECT_TRUE(has("y.Say:hi@0"));
  w.clearLog();
  w->sendMessage(w.object("/A"), "NobodyHasThis");
  EXPECT_TRUE(w.errors().empty());
}

TEST_F(WorldTest, DestroyTakesEffectAtEndOfFrameAndGuardKeepsTheFrameGoing) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Watcher", "components": [{"type": "Probe", "label": "w", "other": "/Target"}]},
    {"name": "Target", "components": [{"type": "Probe", "label": "t"}]},
    {"name": "Late", "components": [{"type": "Probe", "label": "late"}]}]})");
  w.frames(1);
  auto& watcher = w.get<Probe>("/Watcher");
  eng::Ref<eng::SceneObject> target = &w.object("/Target");
  watcher.startRoutine(watcher.FollowOther());
  // Scheduled at frame 1 and due two frames later, so it falls in frame 3, the same frame in which
  // the routine throws.
  w.get<Probe>("/Late").schedule("Ping", 2.0f / 60.0f);
  w->destroy(*target);
  EXPECT_TRUE(target);  // still there during the frame it was destroyed in
  w.frames(1);
  EXPECT_FALSE(target);
  EXPECT_TRUE(has("t.destroy@2"));
  // The routine followed the destroyed reference in frame 3: logged, and later callbacks still ran.
  w.frames(1);
  ASSERT_EQ(w.errors().size(), 1u);
  EXPECT_NE(w.errors()[0].find("Probe on /Watcher: routine: missing reference: other"), std::string::npos)
      << w.errors()[0];
  EXPECT_TRUE(has("late.Ping@3"));
}

// The guard's line is read by whoever wrote the content: a Ref without a field name names its type as
// the scene files do, never as the compiler mangles it ("N3eng11SceneObjectE").
TEST_F(WorldTest, UnnamedRefNamesItsTypeAsContentDoes) {
  // Dereferences an empty Ref of whichever type it is given and returns the error text; "no throw"
  // matches none of the expected messages.
  auto message = [](auto ref) {
    try {
      (void)*ref;
    } catch (const eng::MissingReference& e) {
      return std::string(e.what());
    }
    return std::string("no throw");
  };
  const std::string tail = " that is not set or was destroyed";
  EXPECT_EQ(message(eng::Ref<eng::SceneObject>()), "missing reference to a SceneObject" + tail);
  EXPECT_EQ(message(eng::Ref<Probe>()), "missing reference to a Probe" + tail);
  EXPECT_EQ(message(eng::Ref<eng::Transform>()), "missing reference to a Transform" + tail);
  EXPECT_EQ(message(eng::Ref<eng::Component>()), "missing reference to a Component" + tail);
}

TEST_F(WorldTest, RoutineEndsWithItsOwnersObject) {
  test::TestWorld w;
  w.load(
      R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a", "waitSeconds": 1}]}]})");
  w.frames(2);
  w.object("/A").destroy();
  // The wait would have ended at frame 61; these 120 frames go well past it.
  w.seconds(2);
  EXPECT_FALSE(has("a.routine-end@61"));
  EXPECT_TRUE(w.errors().empty());
}

TEST_F(WorldTest, RefsFromAnEarlierWorldAreNull) {
  eng::Ref<eng::SceneObject> stale;
  {
    test::TestWorld w;
    w.load(R"({"objects": [{"name": "A"}]})");
    stale = &w.object("/A");
    EXPECT_TRUE(stale);
  }
  test::TestWorld w2;
  // This world has objects of its own, and the old reference must not resolve to one of them.
  w2.load(R"({"objects": [{"name": "B"}, {"name": "C"}]})");
  EXPECT_FALSE(stale);
}

}  // namespace
