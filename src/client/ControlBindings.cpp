/*
 * Turns controls.json into a table of key scancodes and gamepad buttons per action, and back into
 * text. loadFrom hands the file's text to parse, which lays the entries over defaults(); saveTo
 * and the first run write toJson(), whose output parse has to be able to read. Both arrays are
 * indexed by the ControlAction value, and reading and writing share one table of action names. A
 * problem in parse gives an error text and no bindings, so a half-read file is not used.
 */
#include "client/ControlBindings.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Str.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneLoader.h"

namespace client {

using eng::str;
using nlohmann::json;

namespace {

// Indexed by the enum's value, so the order must match ControlAction: "handBrake" is entry 4
// because HandBrake is 4. A new action needs its name at the same position; a name left out would
// leave a null pointer for actionFromName to compare with.
constexpr const char* kActionNames[kControlActionCount] = {"throttle",   "reverse", "left",   "right",
                                                           "handBrake",  "back",    "pause",  "map",
                                                           "fullscreen", "horn",    "camera", "lookBack"};

// The match is exact, including case: "handBrake" is found, "handbrake" is not.
std::optional<ControlAction> actionFromName(std::string_view name) {
  for (int i = 0; i < kControlActionCount; ++i)
    if (name == kActionNames[i]) return static_cast<ControlAction>(i);
  return std::nullopt;
}

// `out` is written only on success. A missing key counts as success and leaves the value already
// there. The dead zone is read this way too, though it is a fraction and not a time.
bool readSeconds(const json& doc, const char* key, float lo, float hi, float& out, std::string& error) {
  auto it = doc.find(key);
  if (it == doc.end()) return true;
  if (!it->is_number()) {
    error = str("\"", key, "\": expected a number, found ", it->dump());
    return false;
  }
  double v = it->get<double>();
  // The test is a negated "in range", so a NaN, for which both comparisons are false, is refused
  // as well. With bounds 0 to 5, a value of 6 is refused and 0 passes.
  if (!(v >= lo && v <= hi)) {
    error = str("\"", key, "\": ", v, " is outside ", lo, " to ", hi);
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

}  // namespace

const char* ControlBindings::actionName(ControlAction action) {
  return kActionNames[static_cast<int>(action)];
}

ControlBindings ControlBindings::defaults() {
  ControlBindings b;
  auto set = [&](ControlAction a, std::vector<int> codes) { b.keys[static_cast<int>(a)] = std::move(codes); };
  set(ControlAction::Throttle, {SDL_SCANCODE_UP, SDL_SCANCODE_W});
  set(ControlAction::Reverse, {SDL_SCANCODE_DOWN, SDL_SCANCODE_S});
  set(ControlAction::Left, {SDL_SCANCODE_LEFT, SDL_SCANCODE_A});
  set(ControlAction::Right, {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D});
  set(ControlAction::HandBrake, {SDL_SCANCODE_SPACE});
  set(ControlAction::Back, {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK});
  set(ControlAction::Pause, {SDL_SCANCODE_P});
  set(ControlAction::Map, {SDL_SCANCODE_M});
  set(ControlAction::Fullscreen, {SDL_SCANCODE_F11});
  set(ControlAction::Horn, {SDL_SCANCODE_H});
  set(ControlAction::Camera, {SDL_SCANCODE_C});
  set(ControlAction::LookBack, {SDL_SCANCODE_B});
  // -1 has to be written explicitly: the array has no initialiser of its own, and 0 is SDL's value
  // for the A button, so zeros would bind A to each action.
  b.padButtons.fill(-1);
  b.padButtons[static_cast<int>(ControlAction::HandBrake)] = SDL_CONTROLLER_BUTTON_A;
  b.padButtons[static_cast<int>(ControlAction::Back)] = SDL_CONTROLLER_BUTTON_B;
  b.padButtons[static_cast<int>(ControlAction::Pause)] = SDL_CONTROLLER_BUTTON_START;
  b.padButtons[static_cast<int>(ControlAction::Map)] = SDL_CONTROLLER_BUTTON_Y;
  b.padButtons[static_cast<int>(ControlAction::Horn)] = SDL_CONTROLLER_BUTTON_X;
  b.padButtons[static_cast<int>(ControlAction::Camera)] = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
  b.padButtons[static_cast<int>(ControlAction::LookBack)] = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
  return b;
}

bool ControlBindings::keyBound(ControlAction action, int scancode) const {
  const auto& list = keys[static_cast<int>(action)];
  return std::find(list.begin(), list.end(), scancode) != list.end();
}

// parse looks these names up again, so a scancode for which SDL has no name would be written as ""
// and refused on the next load.
std::vector<std::string> ControlBindings::keyNames(ControlAction action) const {
  std::vector<std::string> out;
  for (int code : keys[static_cast<int>(action)])
    out.push_back(SDL_GetScancodeName(static_cast<SDL_Scancode>(code)));
  return out;
}

// Empty both for an unbound action and for a number SDL does not know; toJson writes null in
// either case.
std::string ControlBindings::padButtonName(ControlAction action) const {
  const int b = padButtons[static_cast<int>(action)];
  if (b < 0) return {};
  const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
  return n ? n : "";
}

// The entries are applied to a copy of the defaults that is returned only at the end. An error
// halfway drops that copy, including the entries already accepted.
std::optional<ControlBindings> ControlBindings::parse(std::string_view text, std::string& error) {
  json doc;
  if (!eng::SceneLoader::parse(text, doc, error)) return std::nullopt;
  if (!doc.is_object()) {
    error = "expected an object of settings at the top";
    return std::nullopt;
  }
  ControlBindings b = defaults();
  for (auto& [key, value] : doc.items()) {
    if (key == "keys") {
      if (!value.is_object()) {
        error = "\"keys\": expected an object of actions";
        return std::nullopt;
      }
      for (auto& [name, list] : value.items()) {
        auto action = actionFromName(name);
        if (!action) {
          error = str("\"keys\": unknown action \"", name, "\"");
          return std::nullopt;
        }
        if (!list.is_array()) {
          error = str("\"keys\".\"", name, "\": expected a list of key names");
          return std::nullopt;
        }
        std::vector<int> codes;
        for (auto& k : list) {
          SDL_Scancode code =
              k.is_string() ? SDL_GetScancodeFromName(k.get<std::string>().c_str()) : SDL_SCANCODE_UNKNOWN;
          // An entry that is not a string arrives here as UNKNOWN too, so one message covers a
          // wrong type and a wrong name. k.dump() shows the entry as it stands in the file.
          if (code == SDL_SCANCODE_UNKNOWN) {
            error = str("\"keys\".\"", name, "\": ", k.dump(), " is not a key name");
            return std::nullopt;
          }
          codes.push_back(code);
        }
        // The list replaces the default one and is not added to it: "left": ["A"] takes the left
        // arrow key away, and [] leaves the action without keys.
        b.keys[static_cast<int>(*action)] = std::move(codes);
      }
    } else if (key == "gamepad") {
      if (!value.is_object()) {
        error = "\"gamepad\": expected an object of actions";
        return std::nullopt;
      }
      for (auto& [name, button] : value.items()) {
        auto action = actionFromName(name);
        if (!action || !ControlBindings::padAction(*action)) {
          error = str("\"gamepad\": \"", name,
                      "\" is not a gamepad action (handBrake, back, pause, map, horn, camera, lookBack)");
          return std::nullopt;
        }
        // -1 stays when the value is null, which is how the file unbinds a gamepad button.
        int code = -1;
        if (button.is_string()) {
          SDL_GameControllerButton btn =
              SDL_GameControllerGetButtonFromString(button.get<std::string>().c_str());
          // SDL's "invalid" is -1, the same number that means unbound here, so a misspelt name has
          // to be refused or it would silently unbind the action.
          if (btn == SDL_CONTROLLER_BUTTON_INVALID) {
            error = str("\"gamepad\".\"", name, "\": ", button.dump(), " is not a gamepad button name");
            return std::nullopt;
          }
          code = btn;
        } else if (!button.is_null()) {
          error = str("\"gamepad\".\"", name, "\": expected a button name or null");
          return std::nullopt;
        }
        b.padButtons[static_cast<int>(*action)] = code;
      }
    } else if (key == "steeringSeconds") {
      if (!readSeconds(doc, "steeringSeconds", 0, 5, b.steeringSeconds, error)) return std::nullopt;
    } else if (key == "centeringSeconds") {
      if (!readSeconds(doc, "centeringSeconds", 0, 5, b.centeringSeconds, error)) return std::nullopt;
    } else if (key == "stickDeadZone") {
      if (!readSeconds(doc, "stickDeadZone", 0, 0.9f, b.stickDeadZone, error)) return std::nullopt;
    } else {
      // An unknown setting is an error, so that a typing mistake is reported instead of leaving a
      // default in force without a word.
      error = str("unknown setting \"", key,
                  "\" (keys, gamepad, steeringSeconds, centeringSeconds, stickDeadZone)");
      return std::nullopt;
    }
  }
  return b;
}

// The text starts with // lines, so parse depends on the scene loader's reader accepting comments.
std::string ControlBindings::toJson() const {
  std::ostringstream out;
  out << "// Curbside controls. Key names are SDL's (\"Up\", \"Left Shift\", \"Keypad 8\"); gamepad buttons\n"
         "// are \"a\", \"b\", \"x\", \"y\", \"back\", \"start\", \"leftshoulder\" ... An empty list unbinds "
         "an\n"
         "// action. Delete this file to get the defaults back.\n";
  out << "{\n  \"keys\": {\n";
  for (int i = 0; i < kControlActionCount; ++i) {
    // The list becomes a JSON array, and dump() does the quoting and escaping: ["Up","W"].
    json names = keyNames(static_cast<ControlAction>(i));
    out << "    \"" << kActionNames[i] << "\": " << names.dump()
        << (i + 1 < kControlActionCount ? ",\n" : "\n");
  }
  out << "  },\n  \"gamepad\": {";
  // The comma cannot be decided from the index, because actions without a gamepad button are
  // skipped, beginning with index 0.
  bool first = true;
  for (int i = 0; i < kControlActionCount; ++i) {
    if (!padAction(static_cast<ControlAction>(i))) continue;
    json name = nullptr;
    if (std::string n = padButtonName(static_cast<ControlAction>(i)); !n.empty()) name = n;
    out << (first ? "" : ",") << "\n    \"" << kActionNames[i] << "\": " << name.dump();
    first = false;
  }
  out << "\n  },\n";
  // Going through json keeps the number independent of the stream's format. The float is widened
  // to double first, so 0.3f is written as 0.30000001192092896 and casts back to the same float.
  out << "  \"steeringSeconds\": " << json(steeringSeconds).dump() << ",\n";
  out << "  \"centeringSeconds\": " << json(centeringSeconds).dump() << ",\n";
  out << "  \"stickDeadZone\": " << json(stickDeadZone).dump() << "\n}\n";
  return out.str();
}

// Gamepad buttons have no fullscreen or driving-axis actions: the sticks and triggers drive.
bool ControlBindings::padAction(ControlAction a) {
  // parse and toJson both ask this, so the written file holds no gamepad entry that parse would
  // refuse. The list of actions in parse's error text has to be kept in step by hand.
  return a == ControlAction::HandBrake || a == ControlAction::Back || a == ControlAction::Pause ||
         a == ControlAction::Map || a == ControlAction::Horn || a == ControlAction::Camera ||
         a == ControlAction::LookBack;
}

bool ControlBindings::saveTo(const std::filesystem::path& dataDir, std::string& error) const {
  const std::filesystem::path file = dataDir / "controls.json";
  const std::filesystem::path temp = dataDir / "controls.json.tmp";
  std::error_code ec;
  // The result is not looked at: if the folder cannot be made, opening the temporary file fails
  // and is reported below.
  std::filesystem::create_directories(dataDir, ec);
  {
    std::ofstream out(temp, std::ios::trunc);
    out << toJson();
    // Flushing before the check brings out errors, such as a full disk, that would otherwise
    // appear only when the stream closes. The block then closes the file before it is renamed.
    out.flush();
    if (!out.good()) {
      error = str(file.string(), ": cannot be written (", temp.string(), " failed)");
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    // The message is built before the temporary file is removed, because that call overwrites
    // `ec`.
    error = str(file.string(), ": cannot be replaced: ", ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

ControlBindings ControlBindings::loadFrom(const std::filesystem::path& dataDir) {
  const std::filesystem::path file = dataDir / "controls.json";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    ControlBindings b = defaults();
    std::filesystem::create_directories(dataDir, ec);
    std::ofstream out(file);
    out << b.toJson();
    if (!out.good())
      eng::Log::warning(str(file.string(), ": cannot write the default controls; using them unsaved"));
    return b;
  }
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // A file that could not be opened has its fail bit set without the end-of-file bit, which is the
  // case this catches.
  if (!in.good() && !in.eof()) {
    eng::Log::error(str(file.string(), ": cannot be read; using the default controls"));
    return defaults();
  }
  std::string error;
  auto b = parse(text.str(), error);
  // The broken file is left as it is, so the player's entries can still be corrected by hand.
  if (!b) {
    eng::Log::error(str(file.string(), ": ", error, "; using the default controls"));
    return defaults();
  }
  return *b;
}

}  // namespace client
