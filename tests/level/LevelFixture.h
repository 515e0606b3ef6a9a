/*
 * Builds a scene as JSON text and gives tests a handle for driving it. levelScene joins the pieces
 * made by positionJson, passengerJson and seatJson into one document, which the test loads into
 * its TestWorld. Level then finds the loaded objects by path, so the object names in the JSON and
 * the paths in Level and the tests must change together. Contacts with a point are fed straight to
 * the taxi's controller, while waiting and clicking run real frames. The scene has to be loaded
 * before Level's accessors are called, because they look up live objects and the controllers'
 * static instances.
 */
#pragma once
// A small level scene for the level components' tests: flat ground, the level's screens reduced to the
// objects the components touch, a phone with its clips, two level objects and one taxi with three
// colliders and three seat paths. Positions stand on the line x = 0 ahead of the start marker, spaced
// 40 m apart, each with its point, "direction" and "p".
//
//   test::TestWorld w;
//   game::Constants::level = 0;
//   w.load(levelScene({}));
//
// Zones (a checkpoint, a "city" and an "offroad" volume) stand aside at x = -60.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Str.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "level/GameUIController.h"
#include "level/PhoneCallController.h"
#include "level/PickandDropController.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace leveltest {

// Each field is spliced into the scene text by levelScene, so changing one after the scene is
// loaded has no effect.
struct FixtureOptions {
  int jobs = 2;               // pick-up/drop-off pairs of level 0
  int passengersPerStop = 3;  // waiting at each pick-up
  // The first path is on the left of the taxi and further ones are on the right; seatJson sets
  // them 0.7 m apart along its length.
  int seats = 3;              // paths on the taxi
  bool timerShown = true;     // the countdown display (which carries the TimeManager) at start
  // Messages of level index 0; null: two ordinary ones.
  const char* level1 = R"(["Hi, first fare here.", "Second fare, please."])";
};

// The index i counts from 1 and also sets the place in the queue: passenger 1 stands at z = 0,
// passenger 3 at z = 2, all at x = 4, which is outside the 3.2 m wide trigger of the point they
// are children of.
inline std::string passengerJson(int i) {
  return eng::str(R"({"name": "Passenger)", i, R"(", "tag": "passenger", "position": [4, 0, )", i - 1,
                  R"(], "components": [
      {"type": "PassengerController", "openDoorSound": "DoorOpen", "closeDoorSound": "DoorClose"},
      {"type": "Animator", "controller": "Passenger"}, {"type": "AudioSource"},
      {"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0]},
      {"type": "PathMover", "speed": 1.5}]})");
}

// A position at (0, 0, z) facing +z: the point with its trigger (which the rear collider of a taxi
// reaches only once the whole taxi is in the 6 m bay), "direction" and "p".
inline std::string positionJson(const std::string& name, bool pick, float z, int passengers) {
  std::string kids;
  // Only a pick-up gets passengers. The comma goes in front of every entry but the first, since
  // JSON allows no trailing one; with zero passengers the list is simply empty.
  for (int i = 1; pick && i <= passengers; ++i) kids += (i > 1 ? ", " : "") + passengerJson(i);
  // The trigger spans z from -1.6 to 3.0 around the position. The taxi's rear collider reaches
  // from 2.1 m to 0.7 m behind the taxi's origin, so it first touches when the origin is at -0.9;
  // the tail is then at -3.0 and the nose at 1.2. Moving or resizing either the trigger or the
  // taxi's colliders breaks this match. "direction" has no rotation of its own, so a taxi facing
  // +z is fully aligned until a test turns it.
  return eng::str(R"({"name": ")", name, R"(", "active": false, "position": [0, 0, )", z, R"(], "children": [
    {"name": "Point", "tag": ")",
                  pick ? "PickPoint" : "DropPoint", R"(", "components": [
       {"type": "BoxCollider", "isTrigger": true, "center": [0, 1.5, 0.7], "size": [3.2, 3, 4.6]},
       {"type": "BuSStopController"}], "children": [)",
                  kids, R"(]},
    {"name": "direction"}, {"name": "p"}]})");
}

// The index k counts from 0, unlike the numbers of passengers and positions, so the first path is
// Path0.
inline std::string seatJson(int k) {
  // Seats 0, 1 and 2 come out at z = -0.7, 0 and 0.7.
  const float z = -0.7f + 0.7f * static_cast<float>(k);
  const bool left = k == 0;
  const float x = left ? -1.3f : 1.3f;
  // "Start" must stay the first child, because the tests take point 0 of the path to be where a
  // passenger ends the walk back. It lies at x * 2.3, so for the left seat the walk runs from x =
  // -2.99 to -1.3. "SitPos" is offset 0.9 m back towards the middle of the taxi, which puts it at
  // x = -0.4 there and 0.4 on the right. The seat's trigger starts disabled.
  return eng::str(R"({"name": "Path)", k, R"(", "components": [{"type": "PathContainer"}], "children": [
      {"name": "Start", "position": [)",
                  x * 2.3f, ", 0, ", z, R"(]},
      {"name": "sitpoint", "tag": "SitPoint", "position": [)",
                  x, ", 0, ", z, R"(], "components": [
         {"type": "BoxCollider", "isTrigger": true, "enabled": false, "center": [0, 0.9, 0], "size": [0.9, 1.6, 0.9]}],
       "children": [{"name": ")",
                  left ? "Left" : "Right",
                  R"(", "position": [0, 0.5, 0.45]}, {"name": "SitPos", "position": [)", left ? 0.9f : -0.9f,
                  R"(, -0.3, 0]}]}]})");
}

// The options shape level 0 and the taxi; L1 is an empty object whatever they hold. The text of
// level1 goes in unescaped, so it must be a complete JSON array.
inline std::string levelScene(const FixtureOptions& o) {
  std::string positions;
  for (int j = 0; j < o.jobs; ++j) {
    // Each pick-up is directly followed by its drop-off, and the tests count on this order when
    // they hand positions out one by one. Two jobs give Pick1 at z = 20, Drop1 at 60, Pick2 at 100
    // and Drop2 at 140.
    positions += (j ? ", " : "") +
                 positionJson(eng::str("Pick", j + 1), true, 20.0f + 80.0f * j, o.passengersPerStop) + ", " +
                 positionJson(eng::str("Drop", j + 1), false, 60.0f + 80.0f * j, 0);
  }
  std::string seats;
  for (int k = 0; k < o.seats; ++k) seats += (k ? ", " : "") + seatJson(k);
  // Paths starting with "/" are looked up from the scene root and those starting with "." from the
  // object that holds them, so renaming an object here means changing the references to it as
  // well. The taxi has three separate colliders because a park is accepted on the third contact.
  return eng::str(R"({"objects": [
  {"name": "Ground", "components": [{"type": "MeshCollider", "plane": [600, 600]}]},
  {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
  {"name": "Audio", "children": [{"name": "Ui", "components": [{"type": "AudioSource"}]},
                                 {"name": "Ring", "components": [{"type": "AudioSource", "loop": true}]}]},
  {"name": "BigMap", "active": false},
  {"name": "GameUI", "components": [{"type": "GameUIController",
     "GamePausedDialogue": "/Canvas/Paused", "GameFailedDialogue": "/Canvas/Failed",
     "levelFailText": "/Canvas/Failed/Reason", "GameCompletedDialogue": "/Canvas/Completed",
     "objectiveDialogue": "/Canvas/Objective", "timeUpDialogue": "/Canvas/TimeUp", "buttonSound": "ButtonClick",
     "audioSource": "/Audio/Ui", "rateUsDialogue": "/Canvas/RateUs", "panel": "/Canvas/Controls/Panel",
     "gameControls": "/Canvas/Controls", "bigMapCam": "/BigMap", "cancelButton": "/Canvas/Cancel",
     "parkingMessage": "/Canvas/Controls/Message", "resetButton": "/Canvas/Controls/Reset",
     "timer": "/Canvas/Controls/Timer", "cashText": "/Canvas/Controls/Cash", "phonecallDialogue": "/Canvas/Phone",
     "failCauseText": "/Canvas/Failed/Cause", "timeUpCauseText": "/Canvas/TimeUp/Cause",
     "levelFiguresText": "/Canvas/Completed/Figures"}]},
  {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "Controls", "children": [
      {"name": "Panel"},
      {"name": "Message", "components": [{"type": "UiText"}]},
      {"name": "Reset", "active": false, "components": [{"type": "UiButton", "bindings": [
         {"target": "/Player", "component": "PlayerController", "op": "resetCar"}]}]},
      {"name": "Cash", "components": [{"type": "UiText"}]},
      {"name": "Timer", "active": )",
                  o.timerShown ? "true" : "false", R"(, "components": [{"type": "UiText"},
         {"type": "TimeManager", "timerText": "."}]}]},
    {"name": "Cancel", "active": false},
    {"name": "Paused", "active": false},
    {"name": "Completed", "active": false, "children": [{"name": "Figures", "components": [{"type": "UiText"}]}]},
    {"name": "Failed", "active": false, "children": [{"name": "Reason", "components": [{"type": "UiText"}]},
                                                      {"name": "Cause", "components": [{"type": "UiText"}]}]},
    {"name": "TimeUp", "active": false, "children": [{"name": "Cause", "components": [{"type": "UiText"}]}]},
    {"name": "RateUs", "active": false},
    {"name": "Objective", "active": false, "children": [{"name": "Ok", "components": [{"type": "UiButton", "bindings": [
       {"target": "/GameUI", "component": "GameUIController", "op": "ObjectiveOk"},
       {"target": "/Canvas/Phone", "component": "PhoneCallController", "op": "CallMakeFirst"}]}]}]},
    {"name": "Phone", "components": [{"type": "UiRect"}, {"type": "ClipPlayer", "clips": ["PhoneCallAnim"]},
       {"type": "PhoneCallController", "callText": "./Text", "callAudioSource": "/Audio/Ring", "ringTone": "RingTone",
        "yesButton": "./Yes", "noButton": "./No", "level1": )",
                  o.level1, R"(}],
     "children": [
       {"name": "Text", "components": [{"type": "UiText"}]},
       {"name": "Yes", "components": [{"type": "UiButton", "bindings": [
          {"target": "/Canvas/Phone", "component": "PhoneCallController", "op": "YesCall"}]}]},
       {"name": "No", "components": [{"type": "UiRect"},
          {"type": "UiButton", "bindings": [{"target": "/Canvas/Phone", "component": "PhoneCallController", "op": "NoAttend"}]},
          {"type": "ClipPlayer", "clips": ["NoButtonAnim", "PlayButtonScaleAnim"]}],
        "children": [{"name": "Decline", "components": [{"type": "UiRect"}]},
                     {"name": "Go", "components": [{"type": "UiRect"}]}]}]}]},
  {"name": "Levels", "components": [{"type": "LevelController", "levels": ["/Levels/L0", "/Levels/L1"]}], "children": [
    {"name": "L0", "active": false, "children": [)",
                  positions, R"(]},
    {"name": "L1", "active": false}]},
  {"name": "Zones", "children": [
    {"name": "CheckPoint", "tag": "LastVisitCheckPoint", "position": [-60, 0, 10], "rotation": [0, 90, 0],
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [8, 4, 2]}]},
    {"name": "City", "tag": "city", "position": [-60, 0, 40], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [16, 6, 16]}]},
    {"name": "Offroad", "tag": "offroad", "position": [-60, 0, 80], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [16, 6, 16]}]}]},
  {"name": "Starts", "children": [{"name": "S0", "position": [0, 0.05, 0]},
                                  {"name": "S1", "position": [30, 0.05, -40], "rotation": [0, 90, 0]}]},
  {"name": "Player", "components": [{"type": "PlayerController", "taxis": ["/Taxi"],
     "playerPositions": ["/Starts/S0", "/Starts/S1"], "camFarLevel": [300, 420]}]},
  {"name": "Taxi", "tag": "Taxi", "active": false, "components": [
     {"type": "RigidBody", "mass": 1200}, {"type": "VehicleController"}, {"type": "PickandDropController"}],
   "children": [
     {"name": "Front", "tag": "Taxi", "position": [0, 0, 1.4], "components": [{"type": "BoxCollider", "center": [0, 0.85, 0], "size": [1.7, 1, 1.4]}]},
     {"name": "Middle", "tag": "Taxi", "components": [{"type": "BoxCollider", "center": [0, 0.85, 0], "size": [1.7, 1, 1.4]}]},
     {"name": "Rear", "tag": "Taxi", "position": [0, 0, -1.4], "components": [{"type": "BoxCollider", "center": [0, 0.85, 0], "size": [1.7, 1, 1.4]}]},
     )",
                  seats, R"(]}]})");
}

// Shorthands over a loaded fixture (or the real level scene, given its taxi's path).
class Level {
 public:
  // Nothing is looked up here, so a Level may be made before the scene is loaded. The taxi path
  // affects taxi(), body() and vehicle(); the other helpers keep their own paths.
  Level(test::TestWorld& w, std::string taxi = "/Taxi") : w_(w), taxi_(std::move(taxi)) {}

  game::PickandDropController& taxi() { return w_.get<game::PickandDropController>(taxi_); }
  eng::RigidBody& body() { return w_.get<eng::RigidBody>(taxi_); }
  eng::VehicleController& vehicle() { return w_.get<eng::VehicleController>(taxi_); }
  // Both halves must hold: a body made kinematic while the player still has control does not
  // count, and the result turns false as soon as either half is undone.
  bool frozen() { return body().isKinematic && !vehicle().playerControl(); }
  game::GameUIController& ui() { return *game::GameUIController::instance; }
  game::PhoneCallController& phone() { return *game::PhoneCallController::instance; }
  // This is a reference to the live text, so take a copy to compare the message before and after a
  // step.
  const std::string& message() { return ui().parkingMessage->text; }
  // An object that is active itself still counts as hidden while one of its parents is inactive.
  bool shown(const char* path) { return w_.object(path).activeInHierarchy(); }
  // The total is read from the stored preferences, so compare it with an earlier reading instead
  // of expecting a fixed sum.
  int coins() { return w_.prefs().getInt("totalCoins"); }

  // Presses a button and runs the frame in which the press takes effect.
  void click(const std::string& path) {
    auto r = w_->system<eng::UiSystem>().click(path);
    // A failed assertion leaves this function but not its caller, which carries on with the button
    // unpressed.
    ASSERT_TRUE(r) << path << ": " << r.reason;
    w_.frames(1);
  }

  // The point collider of a position of level 0 ("Pick1", "Drop2" ...).
  eng::Collider& volume(const std::string& position) {
    auto* c = w_.object("/Levels/L0/" + position + "/Point").getComponent<eng::Collider>();
    // The fatal gtest assertions need a function returning void, so a missing collider is reported
    // by throwing.
    if (!c) throw std::runtime_error(position + " has no volume left");
    return *c;
  }
  // One contact of the taxi with a point volume, as the physics step reports it.
  void enter(const std::string& position) { taxi().onTriggerEnter(volume(position)); }
  // Takes back one contact: after two enters and one leave, the taxi still counts as partly
  // inside.
  void leave(const std::string& position) { taxi().onTriggerExit(volume(position)); }
  // Makes the three contacts of a complete park without moving the taxi or running a frame. The
  // freeze and the fare follow in the next frame, so callers step once before checking them.
  void park(const std::string& position) {
    for (int i = 0; i < 3; ++i) enter(position);
  }

  // Answers the ringing phone and confirms once the message is typed: the next job starts.
  void takeCall(const std::string& yes = "/Canvas/Phone/Yes", const std::string& no = "/Canvas/Phone/No") {
    // The freeze stands for the ringing phone. Call this while the taxi is free to drive, since
    // one still held by a park would end the wait at once.
    ASSERT_TRUE(w_.stepUntil([&] { return frozen(); }, 40)) << "the phone never rang";
    click(yes);
    // The "No" button doubles as the confirm button. It becomes interactable once the message is
    // typed, and pressing it then accepts the job.
    ASSERT_TRUE(w_.stepUntil([&] { return w_.get<eng::UiButton>(no).interactable; }, 20));
    click(no);
  }

 private:
  // Not owned: the world must outlive this object.
  test::TestWorld& w_;
  std::string taxi_;
};

}  // namespace leveltest
