// Animators: parameters, transitions taken as soon as a parameter changes, normalized time that grows
// past 1, restart; controller files with their errors; the passenger and pedestrian controllers.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "engine/motion/Animator.h"
#include "engine/motion/AnimatorController.h"
#include "engine/scene/Assets.h"
#include "support/TestWorld.h"

using eng::Animator;
using eng::AnimatorController;

namespace {

// A small controller that covers the kinds of transition: from any state, on bool, float and int
// conditions, and by exit time alone. The lengths are chosen for easy sums: Shut takes 2 s, Swing
// 0.5 s, and Rattle 1 s at double speed.
constexpr const char* kDoor = R"({
  "parameters": [{"name": "Open", "type": "bool"}, {"name": "Wind", "type": "float", "default": 0.5},
                 {"name": "Knocks", "type": "int"}, {"name": "Broken", "type": "bool"}],
  "states": [{"name": "Shut", "length": 2, "loop": true}, {"name": "Swing", "length": 0.5},
             {"name": "Rattle", "length": 1, "speed": 2}, {"name": "Ajar", "length": 1},
             {"name": "Wreck", "length": 1}],
  "defaultState": "Shut",
  "transitions": [
    {"from": "*", "to": "Wreck", "conditions": [{"parameter": "Broken", "equals": true}]},
    {"from": "Shut", "to": "Swing", "conditions": [{"parameter": "Open", "equals": true}]},
    {"from": "Shut", "to": "Rattle", "conditions": [{"parameter": "Wind", "greater": 2}]},
    {"from": "Rattle", "to": "Shut", "conditions": [{"parameter": "Wind", "less": 1}]},
    {"from": "Shut", "to": "Ajar", "conditions": [{"parameter": "Knocks", "equals": 3}]},
    {"from": "Swing", "to": "Ajar", "exitTime": 1},
    {"from": "Ajar", "to": "Shut", "conditions": [{"parameter": "Open", "notEquals": true}]}]})";

class AnimatorTest : public ::testing::Test {
 protected:
  // A world with the door controller added in code and one animated object.
  Animator& door(test::TestWorld& w) {
    std::string error;
    auto ctl = AnimatorController::parse(kDoor, error);
    EXPECT_TRUE(ctl) << error;
    w->assets().add(typeid(AnimatorController), "Door", ctl);
    w.load(R"({"objects": [{"name": "Door", "components": [{"type": "Animator", "controller": "Door"}]}]})");
    return w.get<Animator>("/Door");
  }
};

TEST_F(AnimatorTest, NormalizedTimePassesOneAndKeepsGrowingEvenWhileLooping) {
  test::TestWorld w;
  Animator& a = door(w);
  EXPECT_EQ(a.currentStateName(), "Shut");
  EXPECT_EQ(a.normalizedTime(), 0.0f);
  w.seconds(1);
  EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-4);
  w.seconds(2);
  EXPECT_NEAR(a.normalizedTime(), 1.5f, 1e-4);  // a loop state, yet never wrapped
  a.restart();
  EXPECT_EQ(a.normalizedTime(), 0.0f);
  EXPECT_EQ(a.currentStateName(), "Shut");
  w.seconds(0.5);
  EXPECT_NEAR(a.normalizedTime(), 0.25f, 1e-4);
}

// No frame is stepped between the change and the check, so the setter itself must take the
// transition.
TEST_F(AnimatorTest, ParameterChangeTakesItsTransitionAtOnce) {
  struct Row {
    const char* name;
    std::function<void(Animator&)> change;
    const char* state;
  };
  // The row with exactly 2.0 stays in Shut because "greater" excludes the limit itself.
  std::vector<Row> rows = {
      {"bool equals", [](Animator& a) { a.setBool("Open", true); }, "Swing"},
      {"float greater", [](Animator& a) { a.setFloat("Wind", 2.5f); }, "Rattle"},
      {"float not yet greater", [](Animator& a) { a.setFloat("Wind", 2.0f); }, "Shut"},
      {"int equals", [](Animator& a) { a.setInt("Knocks", 3); }, "Ajar"},
      {"from any state", [](Animator& a) { a.setBool("Broken", true); }, "Wreck"},
  };
  for (auto& r : rows) {
    // A fresh world for each row, so parameters set by one row do not reach the next.
    test::TestWorld w;
    Animator& a = door(w);
    // Brings Shut to a normalized time of 0.5, so that the 0 expected below proves the new state
    // began its own clock.
    w.seconds(1);
    r.change(a);
    EXPECT_EQ(a.currentStateName(), r.state) << r.name;
    if (a.currentStateName() != "Shut") {
      EXPECT_EQ(a.normalizedTime(), 0.0f) << r.name;
    }
  }
}

// Follows the door through Swing, Ajar, Shut, Rattle and Wreck in a single world, so each step
// relies on the state and parameters the one before it left behind.
TEST_F(AnimatorTest, TransitionsAreCheckedEachFrameWithExitTimeAndNeverIntoTheSameState) {
  test::TestWorld w;
  Animator& a = door(w);
  a.setBool("Open", true);
  // 0.4 s is short of Swing's 0.5 s, so its exit time of 1 has not been reached.
  w.seconds(0.4);
  EXPECT_EQ(a.currentStateName(), "Swing");
  w.seconds(0.2);  // Swing's half second is over
  // Ajar holds here because its way back to Shut needs Open to be something other than true.
  EXPECT_EQ(a.currentStateName(), "Ajar");
  a.setBool("Open", false);
  EXPECT_EQ(a.currentStateName(), "Shut");
  // Rattle runs at twice its speed and the any-state Wreck transition does not restart itself.
  a.setFloat("Wind", 3);
  w.seconds(0.25);
  // 0.25 s at speed 2 over a length of 1 s gives 0.5.
  EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-4);
  a.setBool("Broken", true);
  w.seconds(2);
  EXPECT_EQ(a.currentStateName(), "Wreck");
  // The condition for Wreck stays true throughout. If the any-state transition were taken again in
  // each frame, the time would be stuck near 0 instead of reaching 2.
  EXPECT_NEAR(a.normalizedTime(), 2.0f, 1e-3);
}

// Three writes and one read of the unknown name give one warning in total. The mistyped write is
// dropped, so Wind keeps its default of 0.5.
TEST_F(AnimatorTest, UnknownOrMistypedParameterWarnsOnceAndReadsAsZero) {
  test::TestWorld w;
  Animator& a = door(w);
  for (int i = 0; i < 3; ++i) a.setBool("Run", true);
  a.setBool("Wind", true);
  EXPECT_FALSE(a.getBool("Run"));
  EXPECT_FLOAT_EQ(a.getFloat("Wind"), 0.5f);
  EXPECT_EQ(w.countLogged("parameter 'Run': no such parameter"), 1);
  EXPECT_EQ(w.countLogged("parameter 'Wind': it is a float, not a bool"), 1);
  EXPECT_EQ(a.currentStateName(), "Shut");
}

// parse gives no controller and fills in the error. The message starts with the place, using
// indexes that count from 0, so a duplicate of the first state is reported at states[1].
TEST_F(AnimatorTest, ControllerFileErrorsNameThePlaceAndWhatIsWrong) {
  struct Row {
    const char* text;
    const char* expected;
  };
  for (Row r : {
           Row{R"({"states": []})", "states: a controller needs at least one state"},
           Row{R"({"states": [{"name": "A", "length": 0}]})", "states[0]: length:"},
           Row{R"({"states": [{"name": "A", "length": 1}, {"name": "A", "length": 1}]})",
               "states[1]: a state named 'A' comes earlier"},
           Row{R"({"states": [{"name": "A", "length": 1}], "defaultState": "B"})",
               "defaultState: no state named 'B'"},
           Row{R"({"parameters": [{"name": "W", "type": "string"}], "states": [{"name": "A", "length": 1}]})",
               "parameters[0]: type:"},
           Row{R"({"states": [{"name": "A", "length": 1}],
                   "transitions": [{"from": "A", "to": "C", "conditions": []}]})",
               "transitions[0]: to: no state named 'C'"},
           Row{R"({"states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}],
                   "transitions": [{"from": "A", "to": "B"}]})",
               "transitions[0]: a transition needs conditions or an exitTime"},
           Row{R"({"parameters": [{"name": "W", "type": "bool"}], "states": [{"name": "A", "length": 1}],
                   "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "W", "greater": 1}]}]})",
               "transitions[0]: conditions[0]: 'W' is a bool"},
           Row{R"({"parameters": [{"name": "W", "type": "bool"}], "states": [{"name": "A", "length": 1}],
                   "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "V", "equals": true}]}]})",
               "transitions[0]: conditions[0]: parameter: no parameter named 'V'"},
       }) {
    std::string error;
    EXPECT_FALSE(AnimatorController::parse(r.text, error)) << r.text;
    EXPECT_NE(error.find(r.expected), std::string::npos) << error;
  }
}

// The game's passenger drives its animator through the car sequence by CarStatus; the controller in the
// content folder must follow it state by state and hand over to walking and standing afterwards.
TEST_F(AnimatorTest, PassengerControllerFollowsTheCarSequence) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "P", "components": [{"type": "Animator", "controller": "Passenger"}]}]})");
  Animator& a = w.get<Animator>("/P");
  EXPECT_EQ(a.currentStateName(), "Idle");
  a.setBool("Walk", true);
  EXPECT_EQ(a.currentStateName(), "Walk");
  a.setBool("Sit", true);  // reached the seat point
  // Entry i belongs to CarStatus i + 1; the loop below subtracts 1 to find it.
  const char* carStates[] = {"OpenDoor", "GetIn", "RollDoor", "Sit", "GetOut", "CloseDoor"};
  for (int status = 1; status <= 6; ++status) {
    a.restart();
    a.setFloat("CarStatus", static_cast<float>(status));
    EXPECT_EQ(a.currentStateName(), carStates[status - 1]) << "CarStatus " << status;
    w.seconds(3);  // every car state is over by now; none moves on without the next status
    EXPECT_EQ(a.currentStateName(), carStates[status - 1]) << "CarStatus " << status;
    // The clip has run past its end, so staying in the state was not just a matter of too little
    // time.
    EXPECT_GT(a.normalizedTime(), 1.0f);
  }
  // The loop left CloseDoor with a normalized time above 1. The restart sets it to 0, so the next
  // waits are measured from the beginning of the clip.
  a.restart();
  a.setBool("Sit", false);  // the walk-away starts inside the door-closing clip
  w.seconds(0.5);
  EXPECT_EQ(a.currentStateName(), "CloseDoor");
  // 1.6 s after the restart in total, by which time the door must be closed and walking must have
  // begun.
  w.seconds(1.1);
  EXPECT_EQ(a.currentStateName(), "Walk");
  a.setBool("Idle", true);
  a.setBool("Walk", false);
  EXPECT_EQ(a.currentStateName(), "Idle");
  w.seconds(1);
  EXPECT_EQ(a.currentStateName(), "Idle");  // CarStatus still reads 6: it does not pull it back
}

// Once Dead is entered, clearing Walk must not lead out of it.
TEST_F(AnimatorTest, PedestrianControllerWalksAndFallsForGood) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "P", "components": [{"type": "Animator", "controller": "Pedestrian"}]}]})");
  Animator& a = w.get<Animator>("/P");
  a.setBool("Walk", true);
  EXPECT_EQ(a.currentStateName(), "Walk");
  a.setBool("Dead", true);
  EXPECT_EQ(a.currentStateName(), "Dead");
  a.setBool("Walk", false);
  w.seconds(3);
  EXPECT_EQ(a.currentStateName(), "Dead");
  // Shows that the clock kept running over the 3 s, so Dead was neither left nor entered again.
  EXPECT_GT(a.normalizedTime(), 1.9f);
}

}  // namespace
