#pragma once
// Building blocks for the city-life fixture scenes: the level's screens as far as a failure needs them, a
// taxi that glides at whatever velocity a test gives it, hand-moved blocks carrying a tag, and paths.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UiText.h"
#include "support/TestWorld.h"

namespace citytest {

inline std::string vec(glm::vec3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// GameUIController with the dialogs a failure shows: /UI/Failed (with its reason line /UI/Failed/Reason
// and the line saying what happened, /UI/Failed/Cause) and /UI/TimeUp (with /UI/TimeUp/Cause), hidden.
inline std::string failureScreens() {
  return R"({"name": "UI", "components": [{"type": "GameUIController",
      "objectiveDialogue": "./Objective", "GameFailedDialogue": "./Failed", "timeUpDialogue": "./TimeUp",
      "levelFailText": "./Failed/Reason", "cashText": "./Cash", "failCauseText": "./Failed/Cause",
      "timeUpCauseText": "./TimeUp/Cause"}],
    "children": [
      {"name": "Objective", "active": false},
      {"name": "Failed", "active": false, "children": [{"name": "Reason", "components": [{"type": "UiText"}]},
                                                         {"name": "Cause", "components": [{"type": "UiText"}]}]},
      {"name": "TimeUp", "active": false, "children": [{"name": "Cause", "components": [{"type": "UiText"}]}]},
      {"name": "Cash", "components": [{"type": "UiText"}]}]})";
}

// The player's taxi: a dynamic body without gravity, so that it glides on at the velocity a test sets
// (glide()), a vehicle controller that reports that speed, and three colliders side by side on child
// objects (left, middle, right, 0.9 m apart), each tagged "Taxi" like the taxi itself. With another tag,
// a car that drives like the taxi.
inline std::string taxi(glm::vec3 at, const std::string& name = "Taxi", const std::string& tag = "Taxi") {
  std::string part =
      R"(, "tag": ")" + tag + R"(", "components": [{"type": "BoxCollider", "size": [0.8, 1.2, 4]}]})";
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + vec(at) +
         R"(, "components": [{"type": "RigidBody", "mass": 1200, "useGravity": false, "angularDamping": 1},
                         {"type": "VehicleController"}],
       "children": [{"name": "Left", "position": [-0.9, 0.8, 0])" +
         part + R"(, {"name": "Middle", "position": [0, 0.8, 0])" + part +
         R"(, {"name": "Right", "position": [0.9, 0.8, 0])" + part + "]}";
}

// A kinematic block with a solid collider, tagged `tag`, that a test moves by hand (place()).
inline std::string block(const std::string& name, const std::string& tag, glm::vec3 at,
                         glm::vec3 size = {1, 1, 1}) {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + vec(at) +
         R"(, "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": )" +
         vec(size) + "}]}";
}

// A path object with its points as children.
inline std::string path(const std::string& name, const std::vector<glm::vec3>& points) {
  std::string s = R"({"name": ")" + name + R"(", "components": [{"type": "PathContainer"}], "children": [)";
  for (size_t i = 0; i < points.size(); ++i)
    s += std::string(i ? ", " : "") + R"({"name": "P)" + std::to_string(i) + R"(", "position": )" +
         vec(points[i]) + "}";
  return s + "]}";
}

inline std::string scene(const std::vector<std::string>& objects) {
  std::string s = R"({"objects": [)";
  for (size_t i = 0; i < objects.size(); ++i) s += (i ? ",\n" : "\n") + objects[i];
  return s + "]}";
}

inline void place(test::TestWorld& w, const std::string& path, glm::vec3 at) {
  w.object(path).transform().setPosition(at);
}

inline void glide(test::TestWorld& w, glm::vec3 velocity, const std::string& path = "/Taxi") {
  w.get<eng::RigidBody>(path).setVelocity(velocity);
}

// The failure dialog and its reason line.
inline bool failureShown(test::TestWorld& w) {
  return w.object("/UI/Failed").activeSelf();
}
inline std::string failureText(test::TestWorld& w) {
  return w.get<eng::UiText>("/UI/Failed/Reason").text;
}

inline glm::vec3 at(test::TestWorld& w, const std::string& path) {
  return w.object(path).transform().position();
}

}  // namespace citytest
