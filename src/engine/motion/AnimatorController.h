#pragma once
// AnimatorController: the state machine an Animator runs, an asset of kind "animator controller"
// (content/animators/NAME.json).
//
//   {"parameters": [{"name": "Walk", "type": "bool", "default": false},
//                   {"name": "CarStatus", "type": "float", "default": 0}],
//    "states": [{"name": "Idle", "length": 2, "loop": true}, {"name": "Walk", "length": 1, "speed": 1}],
//    "defaultState": "Idle",
//    "transitions": [
//      {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "equals": true}]},
//      {"from": "*", "to": "Dead", "conditions": [{"parameter": "Dead", "equals": true}]},
//      {"from": "CloseDoor", "to": "Walk", "exitTime": 1, "conditions": [...]}]}
//
// A state lasts `length` seconds at speed 1 (the length of its clip). A transition leaves `from` (or any
// state, "*") for `to` when all its conditions hold and, with `exitTime`, once the state's normalized time
// has reached it. Conditions: bools "equals" / "notEquals" true or false; floats and ints "equals",
// "notEquals", "greater", "less" a number. The first transition in file order that applies is taken; a
// transition to the state already playing never is. "defaultState" defaults to the first state.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class AnimatorController {
 public:
  static constexpr const char* kAssetKind = "animator controller";

  enum class ParamType { Bool, Float, Int };
  enum class Compare { Equals, NotEquals, Greater, Less };

  struct Parameter {
    std::string name;
    ParamType type = ParamType::Bool;
    float defaultValue = 0.0f;  // bools as 0 / 1
  };
  struct State {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    float speed = 1.0f;
  };
  struct Condition {
    int parameter = 0;
    Compare compare = Compare::Equals;
    float value = 0.0f;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = 0;
    float exitTime = -1.0f;  // < 0: none
    std::vector<Condition> conditions;
  };

  std::vector<Parameter> parameters;
  std::vector<State> states;
  int defaultState = 0;
  std::vector<Transition> transitions;

  int parameterIndex(std::string_view name) const;  // -1 when there is none
  int stateIndex(std::string_view name) const;

  static std::shared_ptr<AnimatorController> fromJson(const nlohmann::json& doc, std::string& error);
  static std::shared_ptr<AnimatorController> parse(std::string_view text, std::string& error);
  static std::shared_ptr<const AnimatorController> loadFile(const std::filesystem::path& file,
                                                            std::string& error);
};

}  // namespace eng
