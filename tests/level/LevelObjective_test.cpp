// The objective dialog shows the title and objective of the level being played; a level the lists do not
// cover keeps the dialog's own words and logs one scene error.
#include <gtest/gtest.h>

#include "engine/ui/UiText.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

const char* kScene = R"({"objects": [
  {"name": "Dialog", "components": [{"type": "LevelObjective", "title": "./Title", "text": "./Body",
     "titles": ["Level 1: First fare", "Level 2: Round the block"],
     "texts": ["One customer.", "Two customers."]}],
   "children": [
     {"name": "Title", "components": [{"type": "UiText", "text": "Your shift"}]},
     {"name": "Body", "components": [{"type": "UiText", "text": "Deliver every fare."}]}]}]})";

}  // namespace

TEST(LevelObjective, ShowsTheWordsOfTheLevelBeingPlayed) {
  struct Case {
    int level;
    const char *title, *body;
    bool error;
  };
  const Case cases[] = {{0, "Level 1: First fare", "One customer.", false},
                        {1, "Level 2: Round the block", "Two customers.", false},
                        {5, "Your shift", "Deliver every fare.", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    test::TestWorld w;
    game::Constants::level = c.level;
    w.load(kScene);
    w.frames(2);
    EXPECT_EQ(w.get<eng::UiText>("/Dialog/Title").text, c.title);
    EXPECT_EQ(w.get<eng::UiText>("/Dialog/Body").text, c.body);
    EXPECT_EQ(w.errors().size(), c.error ? 2u : 0u);
  }
}
