// Clip players: clip states by name (speed, time, length), the default or a named clip, backwards play,
// transform tracks and tracks on a component field, and clip files with their errors.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/motion/AnimationClip.h"
#include "engine/motion/ClipPlayer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

using eng::AnimationClip;
using eng::ClipPlayer;

namespace {

// Stands in for a widget rect: a clip drives its fields by name, as it would the real one's.
class ClipRect : public eng::Component {
 public:
  // Clip tracks and scenes reach both fields through the names given in describe(), so a rename
  // there has to be matched in PanelIn.json and in the rows of the file error test.
  glm::vec2 offset{0.0f};
  float alpha = 1.0f;
  static void describe(eng::Type<ClipRect>& t) {
    t.field("offset", &ClipRect::offset);
    t.field("alpha", &ClipRect::alpha);
  }
};

// Each test writes its clips into a temporary folder of its own, then builds a world from
// options() and loads a scene. The folder is a fixture member, so it outlives the world, which is
// local to the test body.
class ClipPlayerTest : public ::testing::Test {
 protected:
  // Registration comes before any scene loads or clip is parsed, since both look up "ClipRect" by
  // type name.
  void SetUp() override { eng::Registrar<ClipRect>::add("ClipRect"); }

  test::WorldOptions options() const {
    test::WorldOptions o;
    o.contentDir = content.path();
    return o;
  }

  // A content folder with the clips the fixture scenes name.
  void writeClips() {
    // Both tracks move the child Phone, not the object that holds the player.
    content.write("clips/Slide.json", R"({"length": 0.5, "tracks": [
      {"target": "./Phone", "property": "position", "keys": [[0, [0, -2, 0]], [0.5, [0, 0, 0]]]},
      {"target": "./Phone", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [0, 90, 0]]]}]})");
    // With no target, the track drives the player's own object. The first and last keys are equal,
    // so the scale does not jump when the loop wraps.
    content.write("clips/Pulse.json", R"({"length": 1, "loop": true, "tracks": [
      {"property": "scale", "keys": [[0, [1, 1, 1]], [0.5, [2, 2, 2]], [1, [1, 1, 1]]]}]})");
    // No length is given, so it comes from the latest key, 0.5. The alpha track ends earlier, at
    // 0.25, and holds its last value from there.
    content.write("clips/PanelIn.json", R"({"tracks": [
      {"target": "./Panel", "component": "ClipRect", "field": "offset", "keys": [[0, [0, -200]], [0.5, [0, 0]]]},
      {"target": "./Panel", "component": "ClipRect", "field": "alpha", "keys": [[0, 0], [0.25, 1]]}]})");
  }

  test::TempDir content;
};

// The order of the clips matters: Slide comes first, which makes it the one that play() without a
// name picks.
constexpr const char* kPhoneScene = R"({"objects": [
  {"name": "Ui", "components": [{"type": "ClipPlayer", "clips": ["Slide", "Pulse", "PanelIn"]}],
   "children": [{"name": "Phone"}, {"name": "Panel", "components": [{"type": "ClipRect"}]}]}]})";

TEST_F(ClipPlayerTest, BackwardsFromTheEndReachesZeroAfterTheClipLength) {
  writeClips();
  test::TestWorld w(options());
  w.load(kPhoneScene);
  auto& player = w.get<ClipPlayer>("/Ui");
  auto& s = player.state("Slide");
  EXPECT_FLOAT_EQ(s.length(), 0.5f);
  // Playing backwards needs the time set to the end first, because a state starts at time 0.
  s.time = s.length();
  s.speed = -1;
  player.play();  // the default clip is the first
  auto& phone = w.object("/Ui/Phone").transform();
  EXPECT_NEAR(phone.localPosition().y, 0, 1e-5);  // jumps to the end at once
  // Frames are 1/60 s, so 15 of them take the time from 0.5 to 0.25, half way between the keys: y
  // is -1 and the turn 45 degrees.
  w.frames(15);
  EXPECT_NEAR(phone.localPosition().y, -1, 1e-3);
  EXPECT_NEAR(phone.localEulerAngles().y, 45, 0.05);
  // That makes 29 frames, one short of the 30 that fill 0.5 s, so the clip must still be running.
  w.frames(14);
  EXPECT_TRUE(player.isPlaying("Slide"));
  w.frames(1);
  EXPECT_FALSE(player.isPlaying("Slide"));
  // The time stops at exactly 0 and does not run below it.
  EXPECT_EQ(s.time, 0.0f);
  EXPECT_NEAR(phone.localPosition().y, -2, 1e-5);
}

TEST_F(ClipPlayerTest, ForwardPlayHoldsTheEndAndPlaysAgainFromTheStart) {
  writeClips();
  test::TestWorld w(options());
  w.load(kPhoneScene);
  auto& player = w.get<ClipPlayer>("/Ui");
  w->sendMessage(w.object("/Ui"), "play", "Slide");  // by name, as a binding would
  // Twice the clip's length, so it ends half way through and must then hold its last pose.
  w.seconds(1);
  auto& phone = w.object("/Ui/Phone").transform();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_NEAR(phone.localPosition().y, 0, 1e-5);
  EXPECT_FLOAT_EQ(player.state("Slide").time, 0.5f);
  // The time stands at the end and the speed is positive, so play() rewinds to 0 and applies that
  // pose at once, before a frame runs.
  player.play("Slide");
  EXPECT_EQ(player.state("Slide").time, 0.0f);
  EXPECT_NEAR(phone.localPosition().y, -2, 1e-5);
  // Half way back and then forwards again: it goes on from where it is.
  w.seconds(0.25);
  auto& s = player.state("Slide");
  s.speed = -1;
  player.play("Slide");
  // Six frames back are 0.1 s, so the time goes from 0.25 to 0.15. The next play() must leave it
  // there, since only a clip at its end rewinds.
  w.frames(6);
  s.speed = 1;
  player.play("Slide");
  EXPECT_NEAR(s.time, 0.15f, 1e-3);
}

TEST_F(ClipPlayerTest, LoopingClipWrapsAndPlayingAnotherStopsIt) {
  writeClips();
  test::TestWorld w(options());
  w.load(kPhoneScene);
  auto& player = w.get<ClipPlayer>("/Ui");
  player.play("Pulse");
  // 1.25 s into a clip of length 1 wraps to 0.25, half way from scale 1 to scale 2, hence 1.5.
  w.seconds(1.25);
  EXPECT_TRUE(player.isPlaying("Pulse"));
  EXPECT_NEAR(player.state("Pulse").time, 0.25f, 1e-3);
  EXPECT_NEAR(w.object("/Ui").transform().localScale().x, 1.5f, 1e-2);
  player.play("Slide");
  EXPECT_FALSE(player.isPlaying("Pulse"));
  EXPECT_TRUE(player.isPlaying("Slide"));
  EXPECT_THROW(player.state("Nope"), std::out_of_range);
}

TEST_F(ClipPlayerTest, FieldTrackDrivesAComponentFieldByName) {
  writeClips();
  test::TestWorld w(options());
  w.load(kPhoneScene);
  auto& player = w.get<ClipPlayer>("/Ui");
  player.play("PanelIn");
  EXPECT_FLOAT_EQ(player.state("PanelIn").length(), 0.5f);  // the last key's time
  w.seconds(0.25);
  auto& rect = w.get<ClipRect>("/Ui/Panel");
  // Half way from -200 to 0. One frame moves the offset by about 6.7, so the tolerance of 0.5
  // would catch a start that is a frame late.
  EXPECT_NEAR(rect.offset.y, -100, 0.5);
  EXPECT_NEAR(rect.alpha, 1, 1e-4);
  w.seconds(0.5);
  EXPECT_NEAR(rect.offset.y, 0, 1e-4);
}

TEST_F(ClipPlayerTest, PlayOnStartAndClipsAddedInCode) {
  test::TestWorld w;
  std::string error;
  auto clip = AnimationClip::parse(
      R"({"tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [4, 0, 0]]]}]})", error);
  ASSERT_TRUE(clip) << error;
  // The clip has to be in the assets before the scene loads, as a scene that names an unknown clip
  // is refused.
  w->assets().add(typeid(AnimationClip), "Drift", clip);
  w.load(R"({"objects": [{"name": "Cam", "components": [
    {"type": "ClipPlayer", "clips": ["Drift"], "playOnStart": true}]}]})");
  w.seconds(0.5);
  // Nothing calls play() here. Half of the 1 s clip covers 2 of the 4 units.
  EXPECT_NEAR(w.object("/Cam").transform().position().x, 2, 1e-2);
}

TEST_F(ClipPlayerTest, TrackWhoseObjectIsMissingIsReportedAndTheRestPlays) {
  writeClips();
  test::TestWorld w(options());
  w.load(
      R"({"objects": [{"name": "Ui", "components": [{"type": "ClipPlayer", "clips": ["Slide", "Pulse"]}]}]})");
  auto& player = w.get<ClipPlayer>("/Ui");
  player.play();
  // The warning is there as soon as play() returns, with no frame run in between.
  EXPECT_TRUE(w.logged("warning: ClipPlayer on /Ui: clip 'Slide' track 0: no object './Phone'"));
  w.seconds(1);
  // Both Slide tracks aim at Phone, yet the clip still runs through its 0.5 s and stops as usual.
  EXPECT_FALSE(player.isPlaying());
  EXPECT_TRUE(w.errors().empty());
}

TEST_F(ClipPlayerTest, SceneNamingAMissingClipDoesNotLoad) {
  writeClips();
  test::TestWorld w(options());
  nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
    {"name": "Ui", "components": [{"type": "ClipPlayer", "clips": ["Slide", "Nowhere"]}]}]})");
  EXPECT_FALSE(w->scenes().loadJson(doc, "Bad"));
  bool named = false;
  // One message has to hold both the field and the missing clip's name. Slide exists, so only
  // Nowhere can be the cause.
  for (auto& e : w.errors())
    named =
        named || (e.find("ClipPlayer.clips") != std::string::npos && e.find("Nowhere") != std::string::npos);
  EXPECT_TRUE(named);
}

TEST_F(ClipPlayerTest, ClipFileErrorsNameThePlaceAndWhatIsWrong) {
  struct Row {
    const char* text;
    const char* expected;
  };
  for (Row r : {
           Row{R"({"tracks": [{"property": "position", "keys": [[0.5, [0, 0, 0]], [0.2, [1, 0, 0]]]}]})",
               "tracks[0]: keys[1]: time 0.2 comes before the previous key's 0.5"},
           Row{R"({"length": 1, "tracks": [{"property": "scale", "keys": [[2, [1, 1, 1]]]}]})",
               "tracks[0]: keys[0]: time 2 is past the clip's length 1"},
           Row{R"({"tracks": [{"property": "colour", "keys": [[0, [1, 1, 1]]]}]})", "tracks[0]: property:"},
           Row{R"({"tracks": [{"property": "position", "keys": [[0, [1, 1]]]}]})",
               "tracks[0]: keys[0]: expected"},
           Row{R"({"tracks": [{"component": "NoSuchThing", "field": "x", "keys": [[0, 1]]}]})",
               "tracks[0]: component: unknown component type 'NoSuchThing'"},
           Row{R"({"tracks": [{"component": "ClipRect", "field": "size", "keys": [[0, 1]]}]})",
               "tracks[0]: field: ClipRect has no field 'size'"},
           Row{R"({"tracks": [{"component": "ClipRect", "field": "alpha", "keys": [[0, [1, 2]]]}]})",
               "tracks[0]: field: ClipRect.alpha holds a number"},
           Row{R"({"tracks": [{"target": "../Other", "property": "position", "keys": [[0, [0, 0, 0]]]}]})",
               "tracks[0]: target:"},
           Row{R"({"tracks": [], "speed": 2})", "unknown key 'speed'"},
           Row{"{\"tracks\": [\n}", "line 2"},
       }) {
    // A fresh string for each row, so that a message left from the row before cannot satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(AnimationClip::parse(r.text, error)) << r.text;
    EXPECT_NE(error.find(r.expected), std::string::npos) << error;
  }
}

}  // namespace
