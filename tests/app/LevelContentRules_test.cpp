// The level scene's content rules in `curbside check`: the real content passes, and each fault of a small
// level scene is reported in one line naming the level, the object and what is wrong.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ContentCheck.h"
#include "app/LevelContentRules.h"
#include "engine/scene/SceneLoader.h"
#include "support/TestWorld.h"

namespace {

// A straight road 60 m long; one level with one job on it; one taxi with three colliders and three seats.
const char* kScene = R"({"objects": [
  {"name": "Road", "position": [0, -0.05, 20], "components": [{"type": "NavigationSurface", "size": [10, 0.1, 60]}]},
  {"name": "Levels", "components": [{"type": "LevelController", "levels": ["/Levels/Level1"]}], "children": [
    {"name": "Level1", "active": false, "children": [
      {"name": "Job1Pick", "active": false, "position": [3, 0, 10], "children": [
        {"name": "Point", "tag": "PickPoint", "components": [
           {"type": "BoxCollider", "isTrigger": true, "size": [2.2, 3, 6.5]}, {"type": "BuSStopController"}],
         "children": [
           {"name": "Passenger1", "components": [{"type": "PassengerController"}]},
           {"name": "Passenger2", "components": [{"type": "PassengerController"}]},
           {"name": "Passenger3", "components": [{"type": "PassengerController"}]}]},
        {"name": "direction"}, {"name": "p"}]},
      {"name": "Job1Drop", "active": false, "position": [3, 0, 40], "children": [
        {"name": "Point", "tag": "DropPoint", "components": [
           {"type": "BoxCollider", "isTrigger": true, "size": [2.2, 3, 6.5]}, {"type": "BuSStopController"}]},
        {"name": "direction"}, {"name": "p"}]}]}]},
  {"name": "StartPoints", "children": [{"name": "Start1", "position": [1.75, 0.05, -5]}]},
  {"name": "Taxis", "children": [
    {"name": "Cab", "tag": "Taxi", "active": false, "components": [{"type": "RigidBody", "mass": 1200}], "children": [
      {"name": "Front", "tag": "Taxi", "position": [0, 0, 1.4], "components": [{"type": "BoxCollider"}]},
      {"name": "Middle", "tag": "Taxi", "components": [{"type": "BoxCollider"}]},
      {"name": "Rear", "tag": "Taxi", "position": [0, 0, -1.4], "components": [{"type": "BoxCollider"}]},
      {"name": "Seat1", "components": [{"type": "PathContainer"}], "children": [
        {"name": "P0", "position": [3, 0, 0]},
        {"name": "sitpoint", "tag": "SitPoint", "components": [{"type": "BoxCollider", "isTrigger": true}],
         "children": [{"name": "Right"}, {"name": "SitPos"}]}]},
      {"name": "Seat2", "components": [{"type": "PathContainer"}], "children": [
        {"name": "P0", "position": [3, 0, 1]},
        {"name": "sitpoint", "tag": "SitPoint", "components": [{"type": "BoxCollider", "isTrigger": true}],
         "children": [{"name": "Right"}, {"name": "SitPos"}]}]},
      {"name": "Seat3", "components": [{"type": "PathContainer"}], "children": [
        {"name": "P0", "position": [3, 0, -2]},
        {"name": "sitpoint", "tag": "SitPoint", "components": [{"type": "BoxCollider", "isTrigger": true}],
         "children": [{"name": "Left"}, {"name": "SitPos"}]}]}]}]},
  {"name": "Player", "components": [{"type": "PlayerController", "taxis": ["/Taxis/Cab"],
     "playerPositions": ["/StartPoints/Start1"], "camFarLevel": [250]}]},
  {"name": "Phone", "components": [{"type": "PhoneCallController", "level1": ["Hello, taxi?"]}]},
  {"name": "Atmosphere", "components": [{"type": "LevelAtmosphere", "weather": ["rain"], "time": ["night"]}]}
]})";

// Stages the scene text in a world of its own, runs the rules on the staged roots and returns
// their lines. A scene that does not stage yields a placeholder line, so that a caller expecting
// no problems does not mistake it for a sound scene.
std::vector<std::string> problems(const std::string& scene) {
  test::TestWorld w;
  auto staged = eng::SceneLoader::stageText(w.world(), scene, "scenes/Fixture.json");
  EXPECT_TRUE(staged.ok()) << (staged.errors.empty() ? "" : staged.errors.front());
  if (!staged.ok()) return {"(did not stage)"};
  auto out = app::LevelContentRules::check(w.world(), "Fixture", staged.roots);
  // The staged objects are dropped only after the check, which reads them; the lines it returned
  // are strings of their own and outlive them.
  w->discardStaged(staged.roots);
  return out;
}

// Returns a copy of kScene with the first occurrence of `from` replaced, so `from` must be long
// enough to hit the intended place first. Text that is not found fails the test, since the
// unedited scene would otherwise be checked in its place.
std::string edited(const std::string& from, const std::string& to) {
  std::string s = kScene;
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

}  // namespace

TEST(LevelContentRules, TheGamesContentPassesTheCheck) {
  auto found = app::ContentCheck::run(CURBSIDE_CONTENT_DIR);
  // The message after << is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(found.empty()) << found.size() << " problems, the first: " << found.front();
}

TEST(LevelContentRules, ASoundLevelSceneHasNoProblems) {
  // The baseline for the cases below: each makes one edit to this scene, so a line can be put down
  // to that edit only while the unedited scene reports nothing.
  EXPECT_EQ(problems(kScene), std::vector<std::string>{});
}

TEST(LevelContentRules, EachFaultIsOneLineNamingTheLevelTheObjectAndWhatIsWrong) {
  // Two prefixes: L for a fault that belongs to one level, T for one in what the scene's levels
  // share, such as the taxis.
  const std::string L = "scenes/Fixture.json: level 1: ";
  const std::string T = "scenes/Fixture.json: ";
  struct Case {
    std::string from, to, line;
  };
  // Each entry is one edit and the line it must cause. The drop-off's "direction" and "p" are
  // matched with the brackets that close the level, because the pick-up has the same pair earlier
  // in the text. The move to x = 30 leaves the road by far: it is 10 m wide around x = 0 and ends
  // at x = 5, while the spot may be at most 1.5 m from a walkable surface.
  const Case cases[] = {
      {R"("tag": "PickPoint")", R"("tag": "DropPoint")",
       L + "/Levels/Level1/Job1Pick: position 1 is a drop-off; positions alternate pick-up, drop-off, ... "
           "and this one "
           "should be a pick-up"},
      {R"({"name": "direction"}, {"name": "p"}]}]}]},)", R"({"name": "direction"}]}]}]},)",
       L + "/Levels/Level1/Job1Drop: the point has no sibling \"p\""},
      {R"({"name": "Passenger3", "components": [{"type": "PassengerController"}]})", R"({"name": "Bag"})",
       L + "/Levels/Level1/Job1Pick/Point: the pick-up holds 2 passengers; a taxi has 3 seats and may send "
           "for all "
           "of them"},
      {R"("level1": ["Hello, taxi?"])", R"("level1": [])",
       L + "/Phone: PhoneCallController.level1 has 0 messages for 1 job"},
      {R"("level1": ["Hello, taxi?"])", R"("level1": [""])",
       L + "/Phone: PhoneCallController.level1[0] is empty"},
      {R"({"name": "Rear", "tag": "Taxi", "position": [0, 0, -1.4], "components": [{"type": "BoxCollider"}]},)",
       "",
       T + "/Taxis/Cab: the taxi has 2 solid colliders; it needs three so that a parked taxi makes three "
           "contacts"},
      {R"({"name": "Middle", "tag": "Taxi",)", R"({"name": "Middle",)",
       T + "/Taxis/Cab/Middle: the taxi's collider is tagged \"Untagged\", not \"Taxi\" (pedestrians, "
           "traffic and water "
           "would not notice it)"},
      {R"("children": [{"name": "Left"}, {"name": "SitPos"}])", R"("children": [{"name": "Left"}])",
       T + "/Taxis/Cab/Seat3/sitpoint: the seat point has no child \"SitPos\""},
      {R"("children": [{"name": "Left"}, {"name": "SitPos"}])",
       R"("children": [{"name": "SitPos"}, {"name": "Left"}])",
       T + "/Taxis/Cab/Seat3/sitpoint: the seat point's first child must be its door, \"Left\" or \"Right\""},
      {R"("position": [3, 0, 40])", R"("position": [30, 0, 40])",
       L + "/Levels/Level1/Job1Drop/Point: the spot is not on a road (no walkable surface within 1.5 m)"},
      {R"("playerPositions": ["/StartPoints/Start1"], )", "",
       L + "/Player: PlayerController.playerPositions has no start marker for it"},
      {R"("time": ["night"])", R"("time": [])",
       L + "/Atmosphere: LevelAtmosphere.time has no time of day for it"},
  };
  for (const Case& c : cases) {
    auto found = problems(edited(c.from, c.to));
    // On failure this prints the first line that was found, which usually shows whether the
    // wording differs or another rule answered.
    EXPECT_NE(std::find(found.begin(), found.end(), c.line), found.end())
        << "expected: " << c.line << "\nfound: " << (found.empty() ? std::string("nothing") : found.front());
    // The expected line must also be the only one: a single fault must not set off other rules as
    // well.
    EXPECT_EQ(found.size(), 1u) << c.to;
  }
}

// The sound road covers z from -10 to 50. Here the first piece is 30 m long around z = 5 and ends
// at 20, and the second is 20 m long around 45 and begins at 35. The start marker at -5 and the
// pick-up at 10 stay on the first piece, while the drop-off at 40 lands on the second.
TEST(LevelContentRules, ARoadInTwoPiecesAndASpotOnTheFarPieceAreBothReported) {
  // The road stops short of the drop-off, which stands on a second piece of road beyond a gap.
  auto found = problems(edited(
      R"({"name": "Road", "position": [0, -0.05, 20], "components": [{"type": "NavigationSurface", "size": [10, 0.1, 60]}]},)",
      R"({"name": "Road", "position": [0, -0.05, 5], "components": [{"type": "NavigationSurface", "size": [10, 0.1, 30]}]},
         {"name": "Far", "position": [0, -0.05, 45], "components": [{"type": "NavigationSurface", "size": [10, 0.1, 20]}]},)"));
  // The drop-off does stand on a road, so the complaint is that it cannot be reached, not that it
  // is off the road. The line about the pieces names no level because the mesh belongs to the
  // whole scene, and it comes before the level's own line.
  EXPECT_EQ(
      found,
      (std::vector<std::string>{
          "scenes/Fixture.json: the navigation mesh falls apart into 2 pieces; the roads must form one "
          "connected network",
          "scenes/Fixture.json: level 1: /Levels/Level1/Job1Drop/Point: the spot cannot be reached by road "
          "from the start marker /StartPoints/Start1"}));
}
