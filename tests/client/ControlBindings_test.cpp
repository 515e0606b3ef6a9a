// The controls file: written with the defaults on the first run, read back as written, partly overridden,
// and a broken file reported in one line naming the file, the place and the fault, with the defaults used.
#include "client/ControlBindings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Log.h"
#include "support/TestWorld.h"

namespace {

using client::ControlAction;
using client::ControlBindings;

// Collects each log line for as long as it lives. The sink's lambda holds this object's address,
// so keep it where it was declared: a copy or a move would leave the sink filling the old one. The
// destructor removes the sink before `lines` is destroyed.
struct LogCapture {
  std::vector<std::string> lines;
  int sink;
  LogCapture() {
    sink = eng::Log::addSink([this](eng::LogLevel, const std::string& l) { lines.push_back(l); });
  }
  ~LogCapture() { eng::Log::removeSink(sink); }
};

// Floats are compared exactly, so a setting must come back from the file bit for bit. A field
// added to ControlBindings has to be added here too, or these tests would not notice it going
// wrong.
bool same(const ControlBindings& a, const ControlBindings& b) {
  return a.keys == b.keys && a.padButtons == b.padButtons && a.steeringSeconds == b.steeringSeconds &&
         a.centeringSeconds == b.centeringSeconds && a.stickDeadZone == b.stickDeadZone;
}

TEST(ControlBindings, FirstRunWritesTheDefaultsAndReadsThemBack) {
  test::TempDir data;
  LogCapture log;
  // The folder is new and empty, so this call has to write the file; the second one reads that
  // file back.
  ControlBindings first = ControlBindings::loadFrom(data.path());
  EXPECT_TRUE(same(first, ControlBindings::defaults()));
  ASSERT_TRUE(std::filesystem::exists(data.path() / "controls.json"));
  ControlBindings again = ControlBindings::loadFrom(data.path());
  EXPECT_TRUE(same(again, ControlBindings::defaults()));
  EXPECT_TRUE(log.lines.empty());
  using Names = std::vector<std::string>;
  // Vector equality minds the order: Up has to come before W, which the saving test below also
  // relies on.
  EXPECT_EQ(first.keyNames(ControlAction::Throttle), (Names{"Up", "W"}));
  EXPECT_EQ(first.keyNames(ControlAction::Left), (Names{"Left", "A"}));
  EXPECT_EQ(first.keyNames(ControlAction::HandBrake), (Names{"Space"}));
  EXPECT_EQ(first.keyNames(ControlAction::Back), (Names{"Escape", "AC Back"}));
  EXPECT_EQ(first.keyNames(ControlAction::Fullscreen), (Names{"F11"}));
  EXPECT_EQ(first.padButtonName(ControlAction::HandBrake), "a");
  EXPECT_EQ(first.keyNames(ControlAction::Camera), Names{"C"});
  EXPECT_EQ(first.keyNames(ControlAction::LookBack), Names{"B"});
}

TEST(ControlBindings, AFileChangesWhatItNamesAndKeepsTheRest) {
  std::string error;
  auto b = ControlBindings::parse(R"({
    // comments are allowed
    "keys": {"throttle": ["Keypad 8"], "map": []},
    "gamepad": {"handBrake": "x", "map": null},
    "steeringSeconds": 0.5})",
                                  error);
  ASSERT_TRUE(b) << error;
  using Names = std::vector<std::string>;
  EXPECT_EQ(b->keyNames(ControlAction::Throttle), Names{"Keypad 8"});
  // An empty list is a binding in its own right, meaning no key, while an action left out keeps
  // its default keys. For the gamepad, null does the same job.
  EXPECT_TRUE(b->keyNames(ControlAction::Map).empty());
  EXPECT_EQ(b->keyNames(ControlAction::Reverse), (Names{"Down", "S"}));  // not named: the default
  EXPECT_EQ(b->padButtonName(ControlAction::HandBrake), "x");
  EXPECT_EQ(b->padButtonName(ControlAction::Map), "");
  EXPECT_FLOAT_EQ(b->steeringSeconds, 0.5f);
  EXPECT_FLOAT_EQ(b->centeringSeconds, ControlBindings::defaults().centeringSeconds);
}

TEST(ControlBindings, ABrokenFileIsReportedInOneLineAndTheDefaultsAreUsed) {
  // A key name made of a hundred thousand nested lists once took the window down at every start.
  const std::string deep =
      "{\"keys\": {\"throttle\": [" + std::string(100000, '[') + std::string(100001, ']') + "}}";
  // Each text is paired with a fragment its log line must contain. The column in the nested case
  // can be worked out: the text before the repeated brackets is 23 characters long and opens three
  // levels, so the 254th repeated bracket, at column 23 + 254 = 277, opens level 257, the first
  // one past the limit.
  const std::pair<std::string, const char*> cases[] = {
      {"{\"keys\": {\"throttle\": [\"Up\"],}", "line 1, column "},
      {deep, "line 1, column 277: nested deeper than 256 arrays and objects"},
      {"{\"keys\": {\"throttle\": [\"Upp\"]}}", "\"keys\".\"throttle\": \"Upp\" is not a key name"},
      {"{\"keys\": {\"fly\": [\"F\"]}}", "\"keys\": unknown action \"fly\""},
      {"{\"keys\": {\"left\": \"A\"}}", "\"keys\".\"left\": expected a list of key names"},
      {"{\"gamepad\": {\"handBrake\": \"z\"}}",
       "\"gamepad\".\"handBrake\": \"z\" is not a gamepad button name"},
      {"{\"gamepad\": {\"throttle\": \"a\"}}", "\"gamepad\": \"throttle\" is not a gamepad action"},
      {"{\"stickDeadZone\": 2}", "\"stickDeadZone\": 2 is outside 0 to 0.9"},
      {"{\"steering\": 1}", "unknown setting \"steering\""},
      {"[1, 2]", "expected an object of settings"},
  };
  for (auto& [text, place] : cases) {
    test::TempDir data;
    data.write("controls.json", text);
    LogCapture log;
    ControlBindings b = ControlBindings::loadFrom(data.path());
    // A bad entry rejects the file as a whole; nothing from it may be mixed into the defaults.
    EXPECT_TRUE(same(b, ControlBindings::defaults())) << text;
    // Has to be an ASSERT, because the first line is indexed next.
    ASSERT_EQ(log.lines.size(), 1u) << text;
    const std::string& line = log.lines[0];
    EXPECT_NE(line.find((data.path() / "controls.json").string()), std::string::npos) << line;
    EXPECT_NE(line.find(place), std::string::npos) << line;
    EXPECT_NE(line.find("using the default controls"), std::string::npos) << line;
  }
}

// What the settings screen does on a rebinding: the new bindings replace the file whole, and the next
// start reads them back.
TEST(ControlBindings, SavedBindingsReplaceTheFileAndAreReadOnTheNextStart) {
  test::TempDir dir;
  // Puts a default file in place first, so that the save has something to replace.
  client::ControlBindings::loadFrom(dir.path());
  client::ControlBindings b = client::ControlBindings::defaults();
  // Leaves throttle with only its last default key, W. Index 0 stands for Throttle here, so
  // reordering the actions would pick another key and fail the check for W below.
  b.keys[static_cast<size_t>(client::ControlAction::Throttle)] = {b.keys[0].back()};
  // -1 means no button; it has to survive the trip through the file and read back as an empty
  // name.
  b.padButtons[static_cast<size_t>(client::ControlAction::Map)] = -1;
  std::string error;
  ASSERT_TRUE(b.saveTo(dir.path(), error)) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "controls.json.tmp"));
  const client::ControlBindings read = client::ControlBindings::loadFrom(dir.path());
  EXPECT_EQ(read.keyNames(client::ControlAction::Throttle), std::vector<std::string>{"W"});
  EXPECT_EQ(read.padButtonName(client::ControlAction::Map), "");
  // An action that was not rebound must be in the saved file as well, since the save replaces
  // everything.
  EXPECT_EQ(read.keyNames(client::ControlAction::Left), b.keyNames(client::ControlAction::Left));
}

}  // namespace
