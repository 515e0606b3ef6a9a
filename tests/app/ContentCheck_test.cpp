// The content check refuses every build order the game could not start with or play through, each
// problem in one line; sound content passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ContentCheck.h"
#include "support/TestWorld.h"

namespace {

// One build order and the complete list of lines it must produce, empty for sound content.
// `modeSelectionFile` is false only where that scene's missing file is the point of the case.
struct BuildOrderCase {
  const char* what;
  const char* buildJson;
  std::vector<std::string> problems;
  bool modeSelectionFile = true;
};

class BuildOrders : public ::testing::TestWithParam<BuildOrderCase> {};

TEST_P(BuildOrders, AreCheckedAgainstWhatTheGameLoads) {
  test::TempDir content;
  content.write("build.json", GetParam().buildJson);
  // These three files exist in each case, so a complaint about one of them comes from the build
  // order and not from a missing file.
  for (const char* scene : {"StartUp", "MainMenu", "GamePlay"})
    content.write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
  if (GetParam().modeSelectionFile) content.write("scenes/ModeSelection.json", R"({"objects": []})");
  // The whole list is compared, so an extra line or a different order fails as well.
  EXPECT_EQ(app::ContentCheck::run(content.path()), GetParam().problems) << GetParam().what;
}

// An empty list gives one line only, without the complaints about the second scene and "GamePlay"
// that a lone StartUp gets. When a wrong second scene is there, as in "the menu third", the line
// also ends by naming it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildOrders,
    ::testing::Values(
        BuildOrderCase{"sound", R"({"scenes": ["StartUp", "MainMenu", "GamePlay", "ModeSelection"]})", {}},
        BuildOrderCase{"empty",
                       R"({"scenes": []})",
                       {"build.json: lists no scenes (the game starts at the first, the start-up scene, then "
                        "\"MainMenu\")"}},
        BuildOrderCase{
            "only the start-up scene",
            R"({"scenes": ["StartUp"]})",
            {"build.json: the second scene must be \"MainMenu\" (the start-up scene loads the next "
             "one in build order)",
             "build.json: \"GamePlay\" is missing (the level's next button reloads it by its build "
             "index)"}},
        BuildOrderCase{
            "the menu third",
            R"({"scenes": ["StartUp", "GamePlay", "MainMenu"]})",
            {"build.json: the second scene must be \"MainMenu\" (the start-up scene loads the next "
             "one in build order), not 'GamePlay'"}},
        BuildOrderCase{
            "a scene without a file and one listed twice",
            R"({"scenes": ["StartUp", "MainMenu", "GamePlay", "Credits", "GamePlay"]})",
            {"build.json: scene 'Credits' has no file scenes/Credits.json",
             "build.json: scene 'GamePlay' is listed twice (loads by build index never reach the second)"}},
        BuildOrderCase{"a path for a name",
                       R"({"scenes": ["StartUp", "MainMenu", "GamePlay", "../GamePlay"]})",
                       {"build.json: '../GamePlay' is not a scene name"}},
        BuildOrderCase{"no level selection's way back",
                       R"({"scenes": ["StartUp", "MainMenu", "GamePlay"]})",
                       {"scenes/ModeSelection.json: missing (the level selection loads it by name)"},
                       false}),
    [](const ::testing::TestParamInfo<BuildOrderCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a case's name, so "the menu
      // third" becomes "the_menu_third". The cast is needed because isalnum() is undefined for
      // negative char values. Two descriptions must not turn into the same name.
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

}  // namespace
