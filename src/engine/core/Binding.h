#pragma once
// Binding: one entry of a button's ordered action list, as a scene file gives it:
//   {"target": "/Canvas/Pause", "component": "SceneObject", "op": "setActive", "arg": true}
//   {"target": "/Level", "component": "GameUIController", "op": "Resume"}
//   {"target": "@Adsmanager", "component": "AdsManager", "op": "SetGDPRActivation", "arg": false}
// A target starting with "@" names an object outside the file (for example one kept across loads); it is
// looked up by name when the binding runs.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace eng {

class SceneObject;

struct Binding {
  Ref<SceneObject> target;
  std::string externalName;  // without the "@"
  std::string component;     // a registered type, or "SceneObject"
  std::string op;
  Value arg;

  // Runs the binding (each engine callback is guarded; a missing target is logged).
  void invoke() const;
  std::string describe() const;
};

}  // namespace eng
