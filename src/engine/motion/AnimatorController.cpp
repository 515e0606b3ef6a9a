/*
 * Turns the JSON of an animator controller into an AnimatorController in which transitions and
 * conditions refer to states and parameters by index. loadFile reads the text, parse makes JSON of
 * it, and fromJson checks and stores the content, so the three share one set of rules. Parameters
 * and states are read before transitions, because the names in a transition are looked up in the
 * lists already filled. The readers return false with a message, to which each enclosing level
 * adds its place; a failure gives the caller null, not a half-filled controller.
 */
#include "engine/motion/AnimatorController.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Describe.h"
#include "engine/scene/SceneLoader.h"

namespace eng {
namespace {

using Ctl = AnimatorController;

// Refuses unlisted keys, so that a misspelt optional key such as "exittime" is reported instead of
// leaving its default in force. Callers check first that j is an object.
bool onlyKeys(const json& j, std::initializer_list<const char*> allowed, std::string& error) {
  for (auto& [k, v] : j.items()) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || k == a;
    if (!ok) {
      error = str("unknown key '", k, "'");
      return false;
    }
  }
  return true;
}

// The contains test has to come first: operator[] on a const json must not be given a missing key.
// An empty string counts as no name, and out is left alone on failure.
bool readName(const json& j, const char* key, std::string& out, std::string& error) {
  if (!j.contains(key) || !j[key].is_string() || j[key].get_ref<const std::string&>().empty()) {
    error = str(key, ": expected a name");
    return false;
  }
  out = j[key].get<std::string>();
  return true;
}

bool readParameter(const json& j, Ctl::Parameter& p, std::string& error) {
  if (!j.is_object()) {
    error = str("expected an object with \"name\" and \"type\", got ", describeJson(j));
    return false;
  }
  if (!onlyKeys(j, {"name", "type", "default"}, error) || !readName(j, "name", p.name, error)) return false;
  // A missing type, or one that isn't a string, matches none of the three names below and so ends
  // in the same error as an unknown type.
  std::string type = j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "";
  if (type == "bool") {
    p.type = Ctl::ParamType::Bool;
  } else if (type == "float") {
    p.type = Ctl::ParamType::Float;
  } else if (type == "int") {
    p.type = Ctl::ParamType::Int;
  } else {
    error = "type: expected bool, float or int";
    return false;
  }
  // Without a default the parameter keeps the initial 0, which is false for a bool.
  if (!j.contains("default")) return true;
  const json& d = j["default"];
  if (p.type == Ctl::ParamType::Bool) {
    if (!d.is_boolean()) {
      error = str("default: expected true or false, got ", describeJson(d));
      return false;
    }
    p.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
  } else if (p.type == Ctl::ParamType::Int) {
    int whole = 0;
    // Checked before the conversion so that a number held as floating point, such as 2.0, is
    // refused for an int.
    if (!d.is_number_integer()) {
      error = str("default: expected a whole number, got ", describeJson(d));
      return false;
    }
    if (std::string e = readWholeNumber(d, whole); !e.empty()) {
      error = "default: " + e;
      return false;
    }
    p.defaultValue = static_cast<float>(whole);
  } else {
    if (std::string e = readNumber(d, p.defaultValue); !e.empty()) {
      error = "default: " + e;
      return false;
    }
  }
  return true;
}

bool readState(const json& j, Ctl::State& s, std::string& error) {
  if (!j.is_object()) {
    error = str("expected an object with \"name\" and \"length\", got ", describeJson(j));
    return false;
  }
  if (!onlyKeys(j, {"name", "length", "loop", "speed"}, error) || !readName(j, "name", s.name, error))
    return false;
  // readNumber returns an error text, empty on success. The length must be above 0 because
  // normalized time is measured by dividing by it; the negated comparison turns away NaN as well.
  if (!j.contains("length") || !readNumber(j["length"], s.length).empty() || !(s.length > 0.0f)) {
    error = "length: expected a number of seconds above 0";
    return false;
  }
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) {
      error = "loop: expected true or false";
      return false;
    }
    s.loop = j["loop"].get<bool>();
  }
  if (j.contains("speed")) {
    // Unlike the length, a speed of 0 is accepted; only negative values and non-numbers are
    // refused.
    if (!readNumber(j["speed"], s.speed).empty() || !(s.speed >= 0.0f)) {
      error = "speed: expected a number, 0 or more";
      return false;
    }
  }
  return true;
}

// Resolves the parameter by name first, since its type decides which comparisons and values are
// allowed. ctl must therefore already hold its parameters.
bool readCondition(const json& j, const Ctl& ctl, Ctl::Condition& c, std::string& error) {
  if (!j.is_object()) {
    error =
        str("expected an object such as {\"parameter\": \"Walk\", \"equals\": true}, got ", describeJson(j));
    return false;
  }
  if (!onlyKeys(j, {"parameter", "equals", "notEquals", "greater", "less"}, error)) return false;
  std::string name;
  if (!readName(j, "parameter", name, error)) return false;
  c.parameter = ctl.parameterIndex(name);
  if (c.parameter < 0) {
    error = str("parameter: no parameter named '", name, "'");
    return false;
  }
  const Ctl::Parameter& p = ctl.parameters[static_cast<size_t>(c.parameter)];
  const std::pair<const char*, Ctl::Compare> tests[] = {{"equals", Ctl::Compare::Equals},
                                                        {"notEquals", Ctl::Compare::NotEquals},
                                                        {"greater", Ctl::Compare::Greater},
                                                        {"less", Ctl::Compare::Less}};
  // Counts the comparison keys present. Once found is known to be 1, value is not null and
  // c.compare belongs to that same key; with both "greater" and "less" given, found is 2 and the
  // condition is refused.
  int found = 0;
  const json* value = nullptr;
  for (auto& [key, cmp] : tests)
    if (j.contains(key)) {
      ++found;
      c.compare = cmp;
      value = &j[key];
    }
  if (found != 1) {
    error = "give exactly one of equals, notEquals, greater, less";
    return false;
  }
  if (p.type == Ctl::ParamType::Bool) {
    if (c.compare == Ctl::Compare::Greater || c.compare == Ctl::Compare::Less) {
      error = str("'", name, "' is a bool: compare it with equals or notEquals");
      return false;
    }
    if (!value->is_boolean()) {
      error = str("'", name, "' is a bool: expected true or false, got ", describeJson(*value));
      return false;
    }
    // Bools become 1 or 0, the same form as a bool parameter's default, so that both can be
    // compared as floats.
    c.value = value->get<bool>() ? 1.0f : 0.0f;
  } else {
    if (!value->is_number() || (p.type == Ctl::ParamType::Int && !value->is_number_integer())) {
      error = str("'", name, "' is ", p.type == Ctl::ParamType::Int ? "an int" : "a float",
                  ": expected a number, got ", describeJson(*value));
      return false;
    }
    if (std::string e = readNumber(*value, c.value); !e.empty()) {
      error = str("'", name, "': ", e);
      return false;
    }
  }
  return true;
}

bool readTransition(const json& j, const Ctl& ctl, Ctl::Transition& t, std::string& error) {
  if (!j.is_object()) {
    error = str("expected an object with \"from\", \"to\" and \"conditions\", got ", describeJson(j));
    return false;
  }
  if (!onlyKeys(j, {"from", "to", "exitTime", "conditions"}, error)) return false;
  std::string from, to;
  if (!readName(j, "from", from, error) || !readName(j, "to", to, error)) return false;
  // Handled before the lookup because stateIndex also gives -1 for a name it can't find, and in a
  // stored transition -1 stands for any state.
  if (from == "*") {
    t.from = -1;
  } else if ((t.from = ctl.stateIndex(from)) < 0) {
    error = str("from: no state named '", from, "' (\"*\" means any state)");
    return false;
  }
  if ((t.to = ctl.stateIndex(to)) < 0) {
    error = str("to: no state named '", to, "'");
    return false;
  }
  if (j.contains("exitTime")) {
    // Negative times are refused since a negative exitTime, the initial value, means that none was
    // given. The check after the conditions relies on this.
    if (!readNumber(j["exitTime"], t.exitTime).empty() || !(t.exitTime >= 0.0f)) {
      error = "exitTime: expected a normalized time, 0 or more";
      return false;
    }
  }
  if (j.contains("conditions")) {
    if (!j["conditions"].is_array()) {
      error = "conditions: expected an array";
      return false;
    }
    for (size_t i = 0; i < j["conditions"].size(); ++i) {
      Ctl::Condition c;
      std::string e;
      if (!readCondition(j["conditions"][i], ctl, c, e)) {
        error = str("conditions[", i, "]: ", e);
        return false;
      }
      t.conditions.push_back(c);
    }
  }
  // Without either it would fire the moment its state is entered, which is never what was meant.
  if (t.conditions.empty() && t.exitTime < 0.0f) {
    error = "a transition needs conditions or an exitTime";
    return false;
  }
  return true;
}

// Reads the array under key, passing each element to read and appending the results in file order,
// which for transitions is also their priority. A missing optional list succeeds and leaves out
// empty. Each element gets its own error text, which is then prefixed, so nested failures build a
// path such as "transitions[1]: conditions[0]: parameter: no parameter named 'Dead'".
template <class T, class F>
bool readList(const json& doc, const char* key, bool required, std::vector<T>& out, std::string& error,
              F&& read) {
  if (!doc.contains(key)) {
    if (required) error = str(key, ": expected an array");
    return !required;
  }
  if (!doc[key].is_array()) {
    error = str(key, ": expected an array");
    return false;
  }
  for (size_t i = 0; i < doc[key].size(); ++i) {
    T item;
    std::string e;
    if (!read(doc[key][i], item, e)) {
      error = str(key, "[", i, "]: ", e);
      return false;
    }
    out.push_back(std::move(item));
  }
  return true;
}

}  // namespace

// Gives the first match, comparing case and all; fromJson's duplicate check depends on it being
// the first.
int AnimatorController::parameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::stateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const json& doc, std::string& error) {
  if (!doc.is_object()) {
    error = "expected an object with \"states\"";
    return nullptr;
  }
  if (!onlyKeys(doc, {"parameters", "states", "defaultState", "transitions"}, error)) return nullptr;
  auto ctl = std::make_shared<AnimatorController>();
  auto& c = *ctl;
  if (!readList(doc, "parameters", false, c.parameters, error, readParameter)) return nullptr;
  // A repeated name finds its earlier holder: with Walk, Run, Walk, the lookup at i = 2 gives 0,
  // which differs from 2. Unique names keep later lookups by name unambiguous.
  for (size_t i = 0; i < c.parameters.size(); ++i)
    if (c.parameterIndex(c.parameters[i].name) != static_cast<int>(i)) {
      error = str("parameters[", i, "]: a parameter named '", c.parameters[i].name, "' comes earlier");
      return nullptr;
    }
  if (!readList(doc, "states", true, c.states, error, readState)) return nullptr;
  // An empty array passes readList, so it is caught here. With at least one state, the initial
  // defaultState of 0 is a valid index.
  if (c.states.empty()) {
    error = "states: a controller needs at least one state";
    return nullptr;
  }
  for (size_t i = 0; i < c.states.size(); ++i)
    if (c.stateIndex(c.states[i].name) != static_cast<int>(i)) {
      error = str("states[", i, "]: a state named '", c.states[i].name, "' comes earlier");
      return nullptr;
    }
  if (doc.contains("defaultState")) {
    std::string name;
    if (!readName(doc, "defaultState", name, error)) return nullptr;
    if ((c.defaultState = c.stateIndex(name)) < 0) {
      error = str("defaultState: no state named '", name, "'");
      return nullptr;
    }
  }
  // Binds the controller being filled, giving readTransition the three-argument form readList
  // calls. Both lists it looks names up in are complete by now.
  auto readT = [&c](const json& j, Transition& t, std::string& e) { return readTransition(j, c, t, e); };
  if (!readList(doc, "transitions", false, c.transitions, error, readT)) return nullptr;
  return ctl;
}

std::shared_ptr<AnimatorController> AnimatorController::parse(std::string_view text, std::string& error) {
  json doc;
  if (!SceneLoader::parse(text, doc, error)) return nullptr;
  return fromJson(doc, error);
}

std::shared_ptr<const AnimatorController> AnimatorController::loadFile(const std::filesystem::path& file,
                                                                       std::string& error) {
  // Binary mode hands the bytes to the parser without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), error);
}

}  // namespace eng
