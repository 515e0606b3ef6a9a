// Trigger and collision events, kinematic bodies and queries, through small scenes in a headless world.
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

namespace {

// The tests build small scenes from JSON text, step them in a headless world and compare what was
// heard with the lines they expect. Ear components append to this one list from their event
// handlers, so it records events across the whole scene in the order they were delivered. Tests
// compare the whole list when the order between objects matters, and go through heardBy when only
// one object's share does. It outlives each test's world, so it has to be cleared before a new
// scene's events are read.
std::vector<std::string> g_heard;

// Writes what its object hears: "Car.enter(Gate)", "Gate.exit(Front)", "Ball.hit(Ground)".
class Ear : public eng::Component {
 public:
  // The three switches choose what onTriggerEnter does after it has logged the event. They are off
  // by default, so a plain Ear only listens.
  bool disableOwnColliderOnEnter = false;
  bool destroyOtherOnEnter = false;
  bool throwOnEnter = false;
  // A copy, because the handler gets the collision by reference and the test reads it after
  // stepping has finished.
  eng::Collision lastHit;

  // Registers the switches under the names that scene text uses, which is how a scene sets them
  // for one object. lastHit is left out, since only test code reads it.
  static void describe(eng::Type<Ear>& t) {
    t.field("disableOwnColliderOnEnter", &Ear::disableOwnColliderOnEnter);
    t.field("destroyOtherOnEnter", &Ear::destroyOtherOnEnter);
    t.field("throwOnEnter", &Ear::throwOnEnter);
  }
  void onTriggerEnter(eng::Collider& other) override {
    // Logging comes first, so the line is there even when the handler then throws, disables or
    // destroys. The throw comes before the other two reactions: an Ear with both throwOnEnter and
    // destroyOtherOnEnter set logs and throws, and destroys nothing.
    g_heard.push_back(object().name() + ".enter(" + other.object().name() + ")");
    if (throwOnEnter) throw std::runtime_error("ear trouble");
    if (disableOwnColliderOnEnter) getComponent<eng::Collider>()->setEnabled(false);
    if (destroyOtherOnEnter) {
      // The collider may sit on a child of the body, so the body's object is the one destroyed and
      // the sibling colliders go with it. For the collider on Head that is Diver, which takes Feet
      // along. Without a body, the collider's own object is destroyed.
      eng::RigidBody* body = other.attachedRigidBody();
      world().destroy(body ? body->object() : other.object());
    }
  }
  void onTriggerExit(eng::Collider& other) override {
    g_heard.push_back(object().name() + ".exit(" + other.object().name() + ")");
  }
  void onCollisionEnter(eng::Collision& c) override {
    g_heard.push_back(object().name() + ".hit(" + c.object->name() + ")");
    lastHit = c;
  }
};

// Moves its object like a path mover would (by its transform), or gives its rigid body a velocity.
class Mover : public eng::Component {
 public:
  // Metres per second: update scales it by the frame time, and start hands it to the rigid body
  // unscaled.
  glm::vec3 velocity{0.0f};
  bool byBody = false;
  static void describe(eng::Type<Mover>& t) {
    t.field("velocity", &Mover::velocity);
    t.field("byBody", &Mover::byBody);
  }
  void start() override {
    // Given once only, so whatever changes the body's speed later, such as gravity, a contact or a
    // kinematic switch, is not overwritten by this component. It needs a RigidBody on the same
    // object.
    if (byBody) getComponent<eng::RigidBody>()->setVelocity(velocity);
  }
  void update() override {
    // Writes the transform and never touches the body, so this path also serves objects that have
    // a collider but no body.
    if (!byBody) transform().setPosition(transform().position() + velocity * world().deltaTime());
  }
};

class PhysicsWorldTest : public ::testing::Test {
 protected:
  // The two component types must be registered before a scene names them in a "type" entry.
  // Clearing the list here keeps one test's events out of the next.
  void SetUp() override {
    eng::Registrar<Ear>::add("Ear");
    eng::Registrar<Mover>::add("Mover");
    g_heard.clear();
  }
  // Keeps the lines whose hearer is this object, in the order heard. The dot is part of the
  // prefix, so asking for "Car" does not also return lines of an object called "Cart", and a name
  // inside the brackets does not match.
  static std::vector<std::string> heardBy(const std::string& name) {
    std::vector<std::string> out;
    for (auto& h : g_heard)
      if (h.rfind(name + ".", 0) == 0) out.push_back(h);
    return out;
  }
};

using Lines = std::vector<std::string>;

// A car of three solid boxes on child objects passes through one thick trigger volume.
std::string carThroughGate(bool kinematic) {
  // Both variants travel at 6 m/s along z. The kinematic car is carried by its transform, the
  // dynamic one by its body's velocity, with gravity off so that it does not drop away from the
  // gate.
  std::string body =
      kinematic
          ? R"({"type": "RigidBody", "isKinematic": true}, {"type": "Mover", "velocity": [0, 0, 6]})"
          : R"({"type": "RigidBody", "useGravity": false}, {"type": "Mover", "velocity": [0, 0, 6], "byBody": true})";
  // The gate spans z = 7.5 to 12.5 and the car is 4 m long, so the car fits inside whole. Rear
  // enters after 8.5 m of travel (its front face starts at -1) and Front leaves only after 11.5 m
  // (its back face starts at 1). That is why three enters come before the first exit; a gate
  // thinner than 2 m would mix them.
  return R"({"objects": [
    {"name": "Gate", "position": [0, 0, 10],
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 5]}, {"type": "Ear"}]},
    {"name": "Car", "components": [)" +
         body + R"(, {"type": "Ear"}],
     "children": [
       {"name": "Front", "position": [0, 0, 1.5], "components": [{"type": "BoxCollider"}, {"type": "Ear"}]},
       {"name": "Middle", "components": [{"type": "BoxCollider"}]},
       {"name": "Rear", "position": [0, 0, -1.5], "components": [{"type": "BoxCollider"}]}]}]})";
}

// The parameter is passed to carThroughGate as its kinematic flag.
class CarThroughGate : public PhysicsWorldTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CarThroughGate, EachChildColliderEntersThenExitsInOrderAndBothSidesHearIt) {
  test::TestWorld w;
  w.load(carThroughGate(GetParam()));
  w.seconds(5);  // 30 m: through the gate and out
  // The gate is told which child collider crossed, not which body, so the names here are the
  // children's.
  EXPECT_EQ(heardBy("Gate"), (Lines{"Gate.enter(Front)", "Gate.enter(Middle)", "Gate.enter(Rear)",
                                    "Gate.exit(Front)", "Gate.exit(Middle)", "Gate.exit(Rear)"}));
  // The body's root hears every pair of its colliders, with the gate as the other side.
  EXPECT_EQ(heardBy("Car"), (Lines{"Car.enter(Gate)", "Car.enter(Gate)", "Car.enter(Gate)", "Car.exit(Gate)",
                                   "Car.exit(Gate)", "Car.exit(Gate)"}));
  // A collider's own object hears its own pair only.
  EXPECT_EQ(heardBy("Front"), (Lines{"Front.enter(Gate)", "Front.exit(Gate)"}));
  // At 6 m/s for 5 s the car should be near 30 m. This shows that the volume did not hold it back,
  // and that the exits came from driving through.
  EXPECT_GT(w.object("/Car").transform().position().z, 25.0f);
}

INSTANTIATE_TEST_SUITE_P(KinematicAndDynamic, CarThroughGate, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Kinematic" : "Dynamic"; });

// The groups stand 10 m apart so that they cannot meet each other. In order they are: two triggers
// without bodies, two triggers on kinematic bodies, a trigger and a solid with no body on either
// side, and a trigger and a solid below the same body. In the last group a kinematic body's solid
// stands in a trigger, which does count.
TEST_F(PhysicsWorldTest, PairsThatMustStayQuietGiveNoEvents) {
  test::TestWorld w;
  // Each group overlaps from the start; only the last one may be heard.
  w.load(R"({"objects": [
    {"name": "T1", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Ear"}]},
    {"name": "T2", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Ear"}]},
    {"name": "BodyTrigger1", "position": [10, 0, 0],
     "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "isTrigger": true}, {"type": "Ear"}]},
    {"name": "BodyTrigger2", "position": [10, 0, 0],
     "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "isTrigger": true}, {"type": "Ear"}]},
    {"name": "StaticTrigger", "position": [20, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Ear"}]},
    {"name": "StaticSolid", "position": [20, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "Ear"}]},
    {"name": "OneBody", "position": [30, 0, 0], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "Ear"}],
     "children": [{"name": "Part", "components": [{"type": "BoxCollider"}]},
                  {"name": "Seat", "components": [{"type": "BoxCollider", "isTrigger": true}]}]},
    {"name": "Zone", "position": [40, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Ear"}]},
    {"name": "Walker", "position": [40, 0, 0],
     "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"}]}]})");
  // Ten frames rather than one also show that a lasting overlap is announced once and not again on
  // later steps. Walker has no Ear, so its side of the pair leaves no line.
  w.frames(10);
  EXPECT_EQ(g_heard, (Lines{"Zone.enter(Walker)"}));
}

// A zone that pairs with the taxi only, over a car, a pedestrian and a taxi whose colliders sit on child
// objects, one of which is not tagged; with many tags in use, the later ones share a bit and are still
// told apart by name.
class PairsWith : public PhysicsWorldTest, public ::testing::WithParamInterface<int> {};

TEST_P(PairsWith, AVolumeHearsOnlyCollidersWhoseObjectsCarryOneOfItsTags) {
  std::string others;
  // These boxes exist only to bring more tags into use. They have no body and stand at y = 50, far
  // above the 4 m high volumes, so they add no events. Each fragment ends in a comma so that it
  // can be spliced in ahead of Car; with a count of 0 nothing is added.
  for (int i = 0; i < GetParam(); ++i)
    others += R"({"name": "Other)" + std::to_string(i) + R"(", "tag": "other)" + std::to_string(i) +
              R"(", "position": [0, 50, 0], "components": [{"type": "BoxCollider"}]},)";
  test::TestWorld w;
  w.load(R"({"objects": [)" + others + R"(
    {"name": "Car", "tag": "car", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "Ear"}]},
    {"name": "Taxo", "tag": "Taxo", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "Ear"}]},
    {"name": "Taxi", "tag": "Taxi", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "Ear"}],
     "children": [{"name": "Shell", "tag": "Taxi", "components": [{"type": "BoxCollider"}]},
                  {"name": "Bumper", "components": [{"type": "BoxCollider"}]}]},
    {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [20, 4, 20], "pairsWith": ["Taxi"]},
                                    {"type": "Ear"}]},
    {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [20, 4, 20]}]}]})");
  w.frames(2);
  // The tag of the collider's own object decides. Shell carries "Taxi" and is heard; Bumper has no
  // tag and is not, although the body above it is tagged.
  EXPECT_EQ(heardBy("Zone"), (Lines{"Zone.enter(Shell)"}));
  // The untagged Bumper is seen here from the other side: Gate has no pairsWith list and pairs
  // with both children, while Zone pairs with Shell alone.
  EXPECT_EQ(heardBy("Taxi"), (Lines{"Taxi.enter(Zone)", "Taxi.enter(Gate)", "Taxi.enter(Gate)"}));
  EXPECT_EQ(heardBy("Car"), (Lines{"Car.enter(Gate)"}));
  // "Taxo" differs from "Taxi" in one letter, so a filter that matched tags loosely would show up
  // here as an extra Zone line.
  EXPECT_EQ(heardBy("Taxo"), (Lines{"Taxo.enter(Gate)"}));
}

INSTANTIATE_TEST_SUITE_P(TagsInUse, PairsWith, ::testing::Values(0, 70),
                         [](const auto& info) { return info.param ? "Many" : "Few"; });

// One way of ending an overlap without moving anything apart. An empty undo means that the case
// cannot be reversed, and the test then stops after the silent part.
struct SilentCase {
  const char* name;
  // Called between frames, so its effect has to be picked up by the next step.
  std::function<void(test::TestWorld&)> act;
  std::function<void(test::TestWorld&)> undo;  // brings the pair back, if the case can
};

class SilentEnd : public PhysicsWorldTest, public ::testing::WithParamInterface<SilentCase> {};

// Gate and Box overlap at the origin from the start and never move, so any exit heard would come
// from the change made by act and not from the shapes parting.
TEST_P(SilentEnd, EndsThePairWithoutAnExitAndABackAgainColliderEntersOnTheNextStep) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}, {"type": "Ear"}]},
    {"name": "Box", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "Ear"}]}]})");
  w.frames(2);
  // An ASSERT, because the silence checked below would prove nothing if the pair had never begun.
  ASSERT_EQ(g_heard, (Lines{"Gate.enter(Box)", "Box.enter(Gate)"}));
  g_heard.clear();
  GetParam().act(w);
  w.frames(5);
  // Checks the whole list, so neither the side that was changed nor the side left behind may hear
  // an exit.
  EXPECT_EQ(g_heard, Lines{});
  if (GetParam().undo) {
    GetParam().undo(w);
    // A single frame: the returning collider has to enter on the very next step, and both sides
    // hear it as a new pair.
    w.frames(1);
    EXPECT_EQ(g_heard, (Lines{"Gate.enter(Box)", "Box.enter(Gate)"}));
  }
}

// The lambdas take the world as auto&, which makes its type dependent, so the member templates
// need the template keyword to parse. In AddAnotherColliderInside the first box stays disabled
// when the second is added, so just one pair of enter lines is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, SilentEnd,
    ::testing::Values(
        SilentCase{"DisableSolid",
                   [](auto& w) { w.template get<eng::BoxCollider>("/Box").setEnabled(false); },
                   [](auto& w) { w.template get<eng::BoxCollider>("/Box").setEnabled(true); }},
        SilentCase{"DisableTrigger",
                   [](auto& w) { w.template get<eng::BoxCollider>("/Gate").setEnabled(false); },
                   [](auto& w) { w.template get<eng::BoxCollider>("/Gate").setEnabled(true); }},
        SilentCase{"DeactivateObject", [](auto& w) { w.object("/Box").setActive(false); },
                   [](auto& w) { w.object("/Box").setActive(true); }},
        SilentCase{"AddAnotherColliderInside",  // control: a fresh collider inside enters, nothing exits
                   [](auto& w) { w.template get<eng::BoxCollider>("/Box").setEnabled(false); },
                   [](auto& w) { w.object("/Box").template addComponent<eng::BoxCollider>(); }},
        SilentCase{"RemoveTrigger", [](auto& w) { w->destroy(w.template get<eng::BoxCollider>("/Gate")); },
                   nullptr},
        SilentCase{"RemoveSolid", [](auto& w) { w->destroy(w.template get<eng::BoxCollider>("/Box")); },
                   nullptr},
        SilentCase{"DestroyObject", [](auto& w) { w->destroy(w.object("/Box")); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct WalkCase {
  const char* name;
  // A piece of scene text placed in front of the capsule in the component list. It must end with a
  // comma when it holds a component, or be empty for a walker without a body.
  const char* walkerBody;
};

class WalkIntoSeat : public PhysicsWorldTest, public ::testing::WithParamInterface<WalkCase> {};

// The seat volume belongs to the taxi's kinematic body, so a walker with no body of its own still
// makes a pair with it. The trigger sits on the child SitPoint, yet the Ear on the taxi's root
// hears the event, as the body's object does for its colliders.
TEST_P(WalkIntoSeat, APassengerWalkingIntoAnotherBodysTriggerHearsItAndSoDoesThatBody) {
  test::TestWorld w;
  w.load(std::string(R"({"objects": [
    {"name": "Taxi", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "Ear"}],
     "children": [{"name": "Body", "components": [{"type": "BoxCollider", "size": [2, 1.5, 4]}]},
                  {"name": "SitPoint", "position": [2, 0, 0],
                   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1]}]}]},
    {"name": "Passenger", "position": [6, 0, 0],
     "components": [)") +
         GetParam().walkerBody +
         R"({"type": "CapsuleCollider", "radius": 0.3, "height": 1.8}, {"type": "Ear"},
                    {"type": "Mover", "velocity": [-1, 0, 0]}]}]})");
  // The seat spans x = 1.5 to 2.5 and the taxi's box ends at x = 1. With radius 0.3 the capsule
  // first reaches the seat at x = 2.8 and at 2.5 spans 2.2 to 2.8, so it is still inside and no
  // exit is due.
  w.seconds(3.5);  // from x = 6 to 2.5: inside the seat volume, clear of the taxi's body
  EXPECT_EQ(heardBy("Passenger"), (Lines{"Passenger.enter(SitPoint)"}));
  EXPECT_EQ(heardBy("Taxi"), (Lines{"Taxi.enter(Passenger)"}));
}

INSTANTIATE_TEST_SUITE_P(Walkers, WalkIntoSeat,
                         ::testing::Values(WalkCase{"KinematicBody",
                                                    R"({"type": "RigidBody", "isKinematic": true}, )"},
                                           WalkCase{"NoBody", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a trigger volume begins, against a 2 m box volume at the origin (its collision margin is 4 cm):
// each shape is put just inside or just outside its edge, a centimetre or less either way.
struct ReachCase {
  const char* name;
  // Scene text for the gate's rotation, in degrees about x, y and z. Turning the gate by 45 lets a
  // case present one of its edges instead of a face.
  const char* gateRotation;
  // It follows the probe's name in the scene text and leaves the object open; the test appends the
  // closing brackets. In PROBE the collider argument begins inside an already opened quote, so it
  // has to close the type name itself before adding more fields.
  const char* probe;  // position, rotation and collider of a kinematic body
  bool heard;
};

class TriggerReach : public PhysicsWorldTest, public ::testing::WithParamInterface<ReachCase> {};

// Each pair of cases brackets one touching distance, so a reach that is too long fails the Apart
// case and one that is too short fails the In case. Nothing moves, so two frames are enough for an
// enter to appear.
TEST_P(TriggerReach, AVolumeIsEnteredExactlyWhereItsShapeBegins) {
  test::TestWorld w;
  w.load(std::string(R"({"objects": [
    {"name": "Gate", "rotation": )") +
         GetParam().gateRotation +
         R"(, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "Ear"}]},
    {"name": "Probe", )" +
         GetParam().probe + R"(}]})");
  w.frames(2);
  EXPECT_EQ(heardBy("Gate"), GetParam().heard ? Lines{"Gate.enter(Probe)"} : Lines{});
}

// A kinematic body at `at` turned `rotation`, with one collider.
#define PROBE(at, rotation, collider)             \
  "\"position\": " at ", \"rotation\": " rotation \
  ", \"components\": [{\"type\": \"RigidBody\", \"isKinematic\": true}, {\"type\": \"" collider "}]"

// For faces, the touching distance is the sum of the half sizes: 1 + 1 = 2 for boxes, 1 + 0.5 =
// 1.5 for the sphere, 1 + 0.3 = 1.3 for the lying capsule. At the rounded edge, the core corner is
// at 0.96 and contact begins at 0.3 + 0.04 = 0.34 from it. An axis at 1.205 is 0.245 out both
// ways, 0.3465 away, so clear; at 1.195 it is 0.235 out, 0.3323 away, so touching.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerReach,
    ::testing::Values(
        ReachCase{"BoxFaceApart", "[0, 0, 0]",
                  PROBE("[2.005, 0, 0]", "[0, 0, 0]", "BoxCollider\", \"size\": [2, 2, 2]"), false},
        ReachCase{"BoxFaceIn", "[0, 0, 0]",
                  PROBE("[1.995, 0, 0]", "[0, 0, 0]", "BoxCollider\", \"size\": [2, 2, 2]"), true},
        // A box standing on its edge, its corner line towards the volume's face (1 + sqrt 2 = 2.4142).
        ReachCase{"BoxEdgeOnFaceApart", "[0, 0, 0]",
                  PROBE("[2.4242, 0, 0]", "[0, 0, 45]", "BoxCollider\", \"size\": [2, 2, 2]"), false},
        ReachCase{"BoxEdgeOnFaceIn", "[0, 0, 0]",
                  PROBE("[2.4042, 0, 0]", "[0, 0, 45]", "BoxCollider\", \"size\": [2, 2, 2]"), true},
        // Edge across edge: only the axis across both edges parts them (2 sqrt 2 = 2.8284).
        ReachCase{"EdgeAcrossEdgeApart", "[0, 0, 45]",
                  PROBE("[0, 2.8384, 0]", "[45, 0, 0]", "BoxCollider\", \"size\": [2, 2, 2]"), false},
        ReachCase{"EdgeAcrossEdgeIn", "[0, 0, 45]",
                  PROBE("[0, 2.8184, 0]", "[45, 0, 0]", "BoxCollider\", \"size\": [2, 2, 2]"), true},
        ReachCase{"SphereApart", "[0, 0, 0]",
                  PROBE("[0, 0, 1.51]", "[0, 0, 0]", "SphereCollider\", \"radius\": 0.5"), false},
        ReachCase{"SphereIn", "[0, 0, 0]",
                  PROBE("[0, 0, 1.49]", "[0, 0, 0]", "SphereCollider\", \"radius\": 0.5"), true},
        // A standing capsule off the volume's vertical edge meets the edge rounded by the margin: clear at
        // 0.205 m out from both faces (it would touch a sharp edge up to 0.212), touching at 0.195.
        ReachCase{
            "CapsuleOffRoundedEdgeApart", "[0, 0, 0]",
            PROBE("[1.205, 0, 1.205]", "[0, 0, 0]", "CapsuleCollider\", \"radius\": 0.3, \"height\": 2"),
            false},
        ReachCase{
            "CapsuleOffRoundedEdgeIn", "[0, 0, 0]",
            PROBE("[1.195, 0, 1.195]", "[0, 0, 0]", "CapsuleCollider\", \"radius\": 0.3, \"height\": 2"),
            true},
        // A capsule lying across above the volume, its round side just over the top face.
        ReachCase{"CapsuleAcrossApart", "[0, 0, 0]",
                  PROBE("[0, 1.31, 0]", "[0, 0, 0]",
                        "CapsuleCollider\", \"radius\": 0.3, \"height\": 4, \"direction\": 0"),
                  false},
        ReachCase{"CapsuleAcrossIn", "[0, 0, 0]",
                  PROBE("[0, 1.29, 0]", "[0, 0, 0]",
                        "CapsuleCollider\", \"radius\": 0.3, \"height\": 4, \"direction\": 0"),
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

#undef PROBE

// The box overlaps the volume by only 0.2 m in height (1.8 to 2.0) all the way along, so the end
// of the pair has to be found along x, where the shapes really part.
TEST_F(PhysicsWorldTest, APairEndsInTheStepItsShapesPart) {
  test::TestWorld w;
  // The box slides out sideways just under the volume's top face, 5.5 cm a step: its left face passes
  // the volume's right face (x = 2) when it is 2.5 m along, between the steps that see it 2.475 and 2.53
  // m along (the 46th and the 47th).
  w.load(R"({"objects": [
    {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}, {"type": "Ear"}]},
    {"name": "Probe", "position": [0, 2.3, 0],
     "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "Mover", "velocity": [3.3, 0, 0]}]}]})");
  // After 46 frames the transform already stands at 2.53 m, but the step in a frame sees the moves
  // made up to the frame before, here 45 x 0.055 = 2.475 m. So the pair still holds now and ends
  // in the next frame.
  w.frames(46);
  EXPECT_EQ(heardBy("Gate"), (Lines{"Gate.enter(Probe)"}));
  w.frames(1);
  EXPECT_EQ(heardBy("Gate"), (Lines{"Gate.enter(Probe)", "Gate.exit(Probe)"}));
}

TEST_F(PhysicsWorldTest, VolumesFollowWhateverMovesThemHoweverFarUp) {
  test::TestWorld w;
  // The gate's volume sits two levels below a plain object that code moves; the box's collider sits
  // below its body. Moving the plain root carries the volume onto the box, a frame later off again.
  w.load(R"({"objects": [
    {"name": "Rig", "children": [{"name": "Arm", "children": [
      {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "Ear"}]}]}]},
    {"name": "Box", "position": [10, 0, 0], "components": [{"type": "RigidBody", "isKinematic": true}],
     "children": [{"name": "Shell", "components": [{"type": "BoxCollider"}]}]}]})");
  w.frames(2);
  EXPECT_EQ(heardBy("Gate"), Lines{});
  // Only the topmost object is written to. The volume has no body and its own local position does
  // not change, so the step has to notice a move made two levels above it.
  w.object("/Rig").transform().setPosition({10, 0, 0});
  w.frames(1);
  EXPECT_EQ(heardBy("Gate"), (Lines{"Gate.enter(Shell)"}));
  w.object("/Rig").transform().setPosition({0, 0, 0});
  w.frames(1);
  EXPECT_EQ(heardBy("Gate"), (Lines{"Gate.enter(Shell)", "Gate.exit(Shell)"}));
  // And the body moved by code, with the volume standing still.
  w.object("/Box").transform().setPosition({0, 0, 0});
  // This time the moved object holds the body, and the collider one level below it has to come
  // along. The pair has ended before, so coming together again is a fresh enter.
  w.frames(1);
  EXPECT_EQ(heardBy("Gate"), (Lines{"Gate.enter(Shell)", "Gate.exit(Shell)", "Gate.enter(Shell)"}));
}

// The box begins as a body without any shape, which makes no pair, so the first three frames must
// stay silent.
TEST_F(PhysicsWorldTest, ColliderAddedInsideAVolumeEntersOnTheNextStep) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}, {"type": "Ear"}]},
    {"name": "Box", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "Ear"}]}]})");
  w.frames(3);
  EXPECT_EQ(g_heard, Lines{});
  // The body is already in the world when this shape arrives. The shape has to join it, and the
  // overlap must count although nothing moved.
  w.object("/Box").addComponent<eng::BoxCollider>();
  w.frames(1);
  EXPECT_EQ(g_heard, (Lines{"Gate.enter(Box)", "Box.enter(Gate)"}));
}

TEST_F(PhysicsWorldTest, HandlersThatChangeTheSceneDoNotDisturbTheRestOfTheStep) {
  test::TestWorld w;
  // Three boxes stand inside a marker from the start. The marker's handler switches its own volume off
  // on the first enter: that event still reaches both sides, the other two pairs end unheard. A
  // throwing handler is logged and the other side still hears its event.
  w.load(R"({"objects": [
    {"name": "Marker", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 2]},
                                      {"type": "Ear", "disableOwnColliderOnEnter": true}]},
    {"name": "A", "position": [-3, 0, 0], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "Ear"}]},
    {"name": "B", "position": [0, 0, 0], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "Ear"}]},
    {"name": "C", "position": [3, 0, 0], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "Ear"}]},
    {"name": "Water", "position": [0, 0, 20], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 2]},
                                                            {"type": "Ear", "throwOnEnter": true, "destroyOtherOnEnter": true}]},
    {"name": "Diver", "position": [0, 0, 20], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "Ear"}]}]})");
  w.frames(3);
  // The whole list is compared, so the order is checked too: the trigger's side hears a pair
  // first, then the other side. B and C are missing because their pairs were still waiting when
  // the marker's volume went off.
  EXPECT_EQ(g_heard,
            (Lines{"Marker.enter(A)", "A.enter(Marker)", "Water.enter(Diver)", "Diver.enter(Water)"}));
  // The exception must end up in the log and not escape from w.frames, which would fail the test.
  EXPECT_TRUE(w.logged("ear trouble"));
  EXPECT_FALSE(w.find("/Diver") == nullptr);  // throwing came first: the diver is not destroyed
}

// Head reaches the water after 3.15 m of travel and Feet would follow at 4.35 m. The handler
// destroys the whole diver at the first touch, so Feet never enters and Head never exits, yet
// Diver still hears the enter that was being delivered.
TEST_F(PhysicsWorldTest, DestroyingTheOtherObjectInAHandlerEndsItsPairsQuietly) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Water", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                                      {"type": "Ear", "destroyOtherOnEnter": true}]},
    {"name": "Diver", "position": [0, 0, -6], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "Ear"},
                                                            {"type": "Mover", "velocity": [0, 0, 6]}],
     "children": [{"name": "Head", "position": [0, 0, 0.6], "components": [{"type": "BoxCollider", "size": [1, 1, 0.5]}]},
                  {"name": "Feet", "position": [0, 0, -0.6], "components": [{"type": "BoxCollider", "size": [1, 1, 0.5]}]}]}]})");
  // Two seconds would carry the diver 12 m, right through the water, so lines from Feet or an exit
  // would have had time to appear.
  w.seconds(2);
  EXPECT_EQ(g_heard, (Lines{"Water.enter(Head)", "Diver.enter(Water)"}));
  EXPECT_EQ(w.find("/Diver"), nullptr);
}

// One way of switching a body between kinematic and dynamic. The ways must behave alike, so they
// run through the same test.
struct KinematicCase {
  const char* name;
  std::function<void(eng::RigidBody&, bool)> set;
};

class KinematicToggle : public PhysicsWorldTest, public ::testing::WithParamInterface<KinematicCase> {};

TEST_P(KinematicToggle, OnStopsTheBodyWithinTheStepAndOffResumesFromRest) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "Ball", "position": [0, 10, 0],
    "components": [{"type": "RigidBody", "mass": 2}, {"type": "SphereCollider"}, {"type": "Mover", "velocity": [5, 0, 0], "byBody": true}]}]})");
  auto& body = w.get<eng::RigidBody>("/Ball");
  auto& t = w.object("/Ball").transform();
  // Twenty frames of gravity give about 9.81 x 20 / 60 = 3.3 m/s downwards, so the body has clear
  // speed in both directions to lose when it is switched.
  w.frames(20);
  ASSERT_GT(body.velocity().x, 4.0f);
  ASSERT_LT(body.velocity().y, -2.0f);

  GetParam().set(body, true);
  glm::vec3 frozenAt = t.position();
  // One frame only, to show that the very next step already leaves the body in place. The
  // comparison is exact, since even a small drift would mean that the old speed was still applied.
  w.frames(1);
  EXPECT_EQ(t.position(), frozenAt);
  EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
  w.frames(30);
  EXPECT_EQ(t.position(), frozenAt);
  EXPECT_TRUE(body.isKinematic);

  // Mover gave its sideways speed in start and does not give it again, so any x velocity after
  // this would be left from before the freeze.
  GetParam().set(body, false);
  w.frames(1);
  // One step of gravity from rest: no sideways speed is left over, the fall starts again.
  EXPECT_NEAR(body.velocity().x, 0.0f, 1e-4f);
  // One step from rest gives -9.81 / 60 = -0.1635 m/s. Had the fall resumed with its old speed,
  // this would be beyond -3.
  EXPECT_NEAR(body.velocity().y, -9.81f / 60.0f, 1e-3f);
  EXPECT_NEAR(t.position().x, frozenAt.x, 1e-3f);
  EXPECT_FALSE(body.isKinematic);
}

// Field writes the member without calling any method, so the change has to be noticed from the
// value itself. Operation reaches the setter by its name through call.
INSTANTIATE_TEST_SUITE_P(
    Ways, KinematicToggle,
    ::testing::Values(KinematicCase{"Method", [](eng::RigidBody& b, bool on) { b.setKinematic(on); }},
                      KinematicCase{"Field", [](eng::RigidBody& b, bool on) { b.isKinematic = on; }},
                      KinematicCase{"Operation",
                                    [](eng::RigidBody& b, bool on) { b.call("setKinematic", on); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Nobody gives this body a velocity: Mover only shifts the transform, 0.05 m a frame. The body has
// to report that shift divided by the step, 0.05 x 60 = 3 m/s.
TEST_F(PhysicsWorldTest, KinematicBodyFollowsItsTransformAndMeasuresItsVelocity) {
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "Tram", "components": [{"type": "RigidBody", "isKinematic": true},
    {"type": "BoxCollider"}, {"type": "Mover", "velocity": [0, 0, 3]}]}]})");
  w.frames(30);
  EXPECT_NEAR(w.get<eng::RigidBody>("/Tram").velocity().z, 3.0f, 1e-3f);
  EXPECT_NEAR(w.object("/Tram").transform().position().z, 1.5f, 1e-3f);
}

TEST_F(PhysicsWorldTest, DynamicContactsAreHeardOnceByBothSidesAndKinematicOnStaticIsNot) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Ground", "components": [{"type": "MeshCollider", "plane": [50, 50]}, {"type": "Ear"}]},
    {"name": "Ball", "position": [0, 5, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}, {"type": "Ear"}]},
    {"name": "Pole", "position": [10, 1, 0], "components": [{"type": "RigidBody", "isKinematic": true},
                                                            {"type": "CapsuleCollider"}, {"type": "Ear"}]},
    {"name": "Tram", "position": [-10, 0, 0], "components": [{"type": "RigidBody", "isKinematic": true},
                                                              {"type": "BoxCollider"}, {"type": "Ear"}, {"type": "Mover", "velocity": [0, 0, 2]}]}]})");
  w.seconds(4);  // the ball falls 4.5 m and comes to rest; the tram slides through the ground
  // The ball lands after about one second and rests for the other three, so a single line for each
  // side shows that a lasting contact is not repeated. Pole and Tram are kinematic and the ground
  // has no body, so their Ears stay silent.
  EXPECT_EQ(g_heard, (Lines{"Ground.hit(Ball)", "Ball.hit(Ground)"}));
  const auto& hit = w.get<Ear>("/Ball").lastHit;
  // Falling 4.5 m gives about 9.4 m/s; the ground (static) came at the ball from below.
  EXPECT_NEAR(hit.relativeVelocity.y, 9.4f, 0.4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  // The ground has a collider but no RigidBody, so handlers must expect null here.
  EXPECT_EQ(hit.rigidBody, nullptr);
  EXPECT_NEAR(w.object("/Ball").transform().position().y, 0.5f, 0.05f);
}

// The ball flies level at y = 2.5 and strikes 1 m above the pole's centre, so its push tips the
// pole once the pole is free.
TEST_F(PhysicsWorldTest, AKinematicPoleStandsUntilReleasedAndThenFalls) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [50, 1, 50]}]},
    {"name": "Pole", "position": [0, 1.5, 0], "components": [{"type": "RigidBody", "isKinematic": true, "mass": 20},
                                                             {"type": "CapsuleCollider", "radius": 0.1, "height": 3}, {"type": "Ear"}]},
    {"name": "Ball", "position": [-5, 2.5, 0], "components": [{"type": "RigidBody", "mass": 50, "useGravity": false},
                                                              {"type": "SphereCollider", "radius": 0.5}, {"type": "Ear"},
                                                              {"type": "Mover", "velocity": [8, 0, 0], "byBody": true}]}]})");
  // Stops at the first contact, so the checks below see the pole right after the hit. The ball has
  // 4.4 m to cover at 8 m/s, about 0.55 s.
  w.stepUntil([&] { return !g_heard.empty(); }, 2);
  EXPECT_EQ(g_heard, (Lines{"Pole.hit(Ball)", "Ball.hit(Pole)"}));
  EXPECT_NEAR(w.object("/Pole").transform().up().y, 1.0f, 1e-5f);
  w.get<eng::RigidBody>("/Pole").setKinematic(false);
  // The speed is set again because the first contact was against a pole that does not yield. The
  // second push then does not depend on what that contact left.
  w.get<eng::RigidBody>("/Ball").setVelocity({8, 0, 0});
  w.seconds(3);
  // An up.y below 0.5 means a tilt of more than 60 degrees, well past a wobble.
  EXPECT_LT(w.object("/Pole").transform().up().y, 0.5f);  // knocked over
}

TEST_F(PhysicsWorldTest, TheSameSceneRunsTheSameTwice) {
  // A tumbling pile, a car through a gate and contacts: events and poses match run for run.
  auto run = [] {
    // SetUp clears the list once per test, but this runs twice in one test, and leftovers from the
    // first run would make the second differ. The world is local for the same reason: both runs
    // start from nothing.
    g_heard.clear();
    test::TestWorld w;
    std::string pile;
    // Crates of 1 m stand 1.1 m apart in height and are shifted by 0, 0.3 or 0.6 m in x, so they
    // land off centre and tumble. At z = 12 they also fall into the gate's volume, which adds
    // trigger events to the contacts.
    for (int i = 0; i < 12; ++i)
      pile += R"(, {"name": "Crate)" + std::to_string(i) + R"(", "position": [)" +
              std::to_string(0.3 * (i % 3)) + ", " + std::to_string(1 + 1.1 * i) +
              R"(, 12], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}, {"type": "Ear"}]})";
    std::string scene = carThroughGate(false);
    // The last "]}" in the text closes the list of top-level objects, so inserting in front of it
    // adds the floor and the crates beside Gate and Car. The inserted text starts with a comma for
    // that reason.
    scene.insert(
        scene.rfind("]}"),
        R"(, {"name": "Floor", "components": [{"type": "BoxCollider", "center": [0, -1, 10], "size": [30, 1, 30]}]})" +
            pile);
    w.load(scene);
    w.seconds(4);
    std::vector<std::string> out = g_heard;
    for (int i = 0; i < 12; ++i) {
      // Poses are compared as text with six decimals, next to the event lines, so one comparison
      // covers both.
      glm::vec3 p = w.object("/Crate" + std::to_string(i)).transform().position();
      out.push_back(std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z));
    }
    return out;
  };
  Lines first = run();
  // Twelve of the lines are crate positions, so more than 18 must be events. This keeps the
  // comparison below from passing on two nearly empty runs.
  EXPECT_GT(first.size(), 30u);
  EXPECT_EQ(run(), first);
}

TEST_F(PhysicsWorldTest, RaycastFindsTheFirstSolidAndHonoursItsFilter) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Ground", "components": [{"type": "MeshCollider", "plane": [100, 100]}]},
    {"name": "Fog", "position": [0, 1, 5], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 1]}]},
    {"name": "Car", "position": [0, 1, 10], "components": [{"type": "RigidBody", "isKinematic": true}],
     "children": [{"name": "Shell", "components": [{"type": "BoxCollider", "size": [2, 2, 4]}]}]},
    {"name": "Wall", "position": [0, 1, 20], "components": [{"type": "BoxCollider", "size": [10, 2, 1]}]}]})");
  auto& physics = w->system<eng::PhysicsWorld>();
  eng::RaycastHit hit;
  // Fog lies nearer, at z = 4.5, but the default filter leaves triggers out. The first solid is
  // the car's shell, whose near face is at 10 - 2 = 8.
  ASSERT_TRUE(physics.raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider->object().name(), "Shell");
  // The collider sits on the child and the body on its parent; the hit names both, so a caller
  // need not search upwards.
  EXPECT_EQ(hit.rigidBody, &w.get<eng::RigidBody>("/Car"));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  eng::QueryFilter skipCar;
  // The pointer is copied into the filter before hit is reused as the output of the next query.
  skipCar.ignoreBody = hit.rigidBody;
  ASSERT_TRUE(physics.raycast({0, 1, 0}, {0, 0, 1}, 100, hit, skipCar));
  EXPECT_EQ(hit.collider->object().name(), "Wall");
  ASSERT_TRUE(physics.raycast({0, 1, 0}, {0, 0, 1}, 100, hit, {eng::kQueryAll}));
  EXPECT_EQ(hit.collider->object().name(), "Fog");
  // Leaves out the car, which has a body, as well as the fog, which is a trigger, so the ray goes
  // on to the wall.
  ASSERT_TRUE(physics.raycast({0, 1, 0}, {0, 0, 1}, 100, hit, {eng::kQueryStatic}));
  EXPECT_EQ(hit.collider->object().name(), "Wall");
  // The shell begins at 8 m, just beyond this reach, and the fog within it does not count by
  // default.
  EXPECT_FALSE(physics.raycast({0, 1, 0}, {0, 0, 1}, 7.5f, hit));
  ASSERT_TRUE(physics.raycast({3, 5, 3}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider->object().name(), "Ground");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);

  // A body moved since the last step is found where it now stands, even after a query this frame.
  w.object("/Car").transform().setPosition({30, 1, 10});
  // No frame runs between the move and this ray, so the query itself has to take up the new
  // transform. The queries above have already run in this frame, so a refresh done once per frame
  // would miss the move.
  ASSERT_TRUE(physics.raycast({30, 5, 10}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider->object().name(), "Shell");

  auto names = [](const std::vector<eng::Collider*>& cs) {
    Lines out;
    for (auto* c : cs) out.push_back(c->object().name());
    return out;
  };
  // The second argument holds half sizes. This box spans y = 1.1 to 1.9 and so stays clear of the
  // ground, which would otherwise be listed too.
  EXPECT_EQ(names(physics.overlapBox({0, 1.5f, 20}, {1, 0.4f, 5.5f})), (Lines{"Wall"}));
  EXPECT_EQ(names(physics.overlapBox({0, 1.5f, 5}, {1, 0.4f, 1})), Lines{});
  // The rotation is glm's identity, with w first. It is spelled out only to reach the filter
  // argument behind it.
  EXPECT_EQ(names(physics.overlapBox({0, 1.5f, 5}, {1, 0.4f, 1}, glm::quat(1, 0, 0, 0), {eng::kQueryAll})),
            (Lines{"Fog"}));
  // Touching counts: the box rests on the ground.
  EXPECT_EQ(names(physics.overlapBox({30, 1, 10}, {5, 1, 5})), (Lines{"Ground", "Shell"}));
}

TEST_F(PhysicsWorldTest, BadShapesAreReportedAndTakeNoPart) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Road", "components": [{"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 1, 3]}]},
    {"name": "Cart", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "MeshCollider", "plane": [2, 2]}]},
    {"name": "Post", "components": [{"type": "CapsuleCollider", "direction": 5}]},
    {"name": "Feather", "components": [{"type": "RigidBody", "mass": 0}]}]})");
  w.frames(2);
  // Counting exactly one over two frames shows that the message is not repeated on each step. The
  // body itself is kept, with a mass of 1 in place of 0.
  EXPECT_EQ(w.countLogged("RigidBody on /Feather: mass: 0 is not above 0; using 1"), 1);
  EXPECT_TRUE(w.logged("MeshCollider on /Road: triangles[2]: index 3 is not a vertex (there are 3)"));
  EXPECT_TRUE(w.logged("MeshCollider on /Cart: it is below the rigid body on /Cart"));
  EXPECT_TRUE(w.logged("CapsuleCollider on /Post: direction: 5 is not an axis"));
  // Feather has no collider and the other three shapes were refused, so nothing may be counted. A
  // refused shape left in the world would show up here.
  EXPECT_EQ(w->system<eng::PhysicsWorld>().stats().colliders, 0);
}

TEST_F(PhysicsWorldTest, ObjectsKeptAcrossLoadsKeepTheirBodiesAndTheOldSceneLeaves) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Floor", "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [50, 1, 50]}]},
    {"name": "Keeper", "keepAcrossLoads": true, "position": [0, 3, 0],
     "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]}]})");
  w.seconds(2);
  // Resting at its radius above the floor shows that the ball is held up before the load, so the
  // later fall can only come from losing the floor.
  EXPECT_NEAR(w.object("/Keeper").transform().position().y, 0.5f, 0.05f);
  // Floor is not marked keepAcrossLoads, so it goes with the first scene, and the new scene brings
  // nothing to stand on.
  w.load(R"({"objects": [{"name": "Other"}]})", "Second");
  w.seconds(1);  // no floor any more: the kept ball falls
  // One second of free fall from 0.5 m ends near -4.4, so -2 leaves room while still ruling out a
  // ball that stayed at rest in mid-air.
  EXPECT_LT(w.object("/Keeper").transform().position().y, -2.0f);
  // The one collider left is the kept ball's sphere. A count of 2 would mean that the old floor
  // was still in the physics world.
  EXPECT_EQ(w->system<eng::PhysicsWorld>().stats().colliders, 1);
}

}  // namespace
