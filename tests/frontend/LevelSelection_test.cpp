// The level selection: which levels the stored "LastLevelUnLock" unlocks, the preselected level, choosing
// another one, the cash text and play's delayed load.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneManager.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "frontend/LevelSelection.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

// Ten level buttons under /Canvas/Levels/Row, each with its padlock child "Lock", and ten highlights under
// /Canvas/Levels/Glow; the loading overlay starts shown so that the start visibly hides it.
std::string scene() {
  using nlohmann::json;
  // A braced list made up of pairs that start with a string becomes a JSON object, and a further
  // pair of braces around it makes an array. Dropping or adding a pair changes the structure
  // without a compile error.
  json row = json::array(), glow = json::array(), levels = json::array(), hover = json::array();
  for (int i = 0; i < 10; ++i) {
    std::string n = std::to_string(i);
    row.push_back({{"name", "L" + n},
                   {"components",
                    {{{"type", "UiButton"},
                      {"bindings",
                       {{{"target", "/Canvas/Levels"},
                         {"component", "LevelSelection"},
                         {"op", "LevelSelected"},
                         {"arg", i}}}}}}},
                   {"children", {{{"name", "Lock"}}}}});
    glow.push_back({{"name", "H" + n}});
    // Paths start from /Canvas/Levels, which holds the LevelSelection. Entry i here, entry i of
    // hover and the button's argument i must all mean the same level.
    levels.push_back("./Row/L" + n);
    hover.push_back("./Glow/H" + n);
  }
  json selection = {{"type", "LevelSelection"},
                    {"loading", "/Canvas/Loading"},
                    {"buttonSound", "ButtonClick"},
                    {"totalCashText", "./Cash"},
                    {"levels", levels},
                    {"hover", hover}};
  json canvas = {{"name", "Canvas"},
                 {"components", {{{"type", "UiCanvas"}}}},
                 {"children",
                  {{{"name", "Loading"}},
                   {{"name", "Levels"},
                    {"components", {{{"type", "AudioSource"}}, selection}},
                    {"children",
                     {{{"name", "Cash"}, {"components", {{{"type", "UiText"}}}}},
                      {{"name", "Glow"}, {"children", glow}},
                      {{"name", "Row"}, {"children", row}}}}}}}};
  return json{{"objects", {canvas}}}.dump();
}

std::string level(int i) {
  return "/Canvas/Levels/Row/L" + std::to_string(i);
}

// Stored values and the time scale have to be set before this call, because the selection reads or
// resets them as it starts. The scene poses as MainMenu so that tests can see when another one
// replaces it.
void start(test::TestWorld& w) {
  w.load(scene(), "MainMenu");
  w.frames(1);
}

// The levels of which `pick` holds, as a string of digits.
std::string which(const std::function<bool(int)>& pick) {
  // Digits are added in ascending order and each index is a single digit, so comparing two strings
  // compares two sets of levels.
  std::string s;
  for (int i = 0; i < 10; ++i)
    if (pick(i)) s += std::to_string(i);
  return s;
}
std::string enabled(test::TestWorld& w) {
  return which([&](int i) { return w.get<eng::UiButton>(level(i)).enabled(); });
}
std::string padlocks(test::TestWorld& w) {
  return which([&](int i) { return w.object(level(i) + "/Lock").activeSelf(); });
}
std::string highlighted(test::TestWorld& w) {
  return which([&](int i) { return w.object("/Canvas/Levels/Glow/H" + std::to_string(i)).activeSelf(); });
}
// For example "0123" gives "456789", the levels that should still show a padlock.
std::string complement(const std::string& digits) {
  return which([&](int i) { return digits.find(char('0' + i)) == std::string::npos; });
}

TEST(LevelSelection, StoredValueDecidesWhatIsUnlockedAndPreselected) {
  // The stored number is the highest unlocked level, held within 0 to 9, and that level is also
  // the preselected one: 3 unlocks "0123", 57 counts as 9 and -4 as 0.
  struct Case {
    bool stored;
    int value;
    const char* unlocked;
    int preselected;
  };
  const Case cases[] = {
      {false, 0, "0", 0},           // first run: the key is created with 0
      {true, 3, "0123", 3},         //
      {true, 9, "0123456789", 9},   //
      {true, 10, "0123456789", 9},  // every level completed
      {true, 57, "0123456789", 9},  //
      {true, -4, "0", 0},           // a damaged value counts as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(c.value) : "missing");
    // Each row gets a world of its own, since the "missing" row needs a store without the key.
    test::TestWorld w;
    if (c.stored) w.prefs().setInt("LastLevelUnLock", c.value);
    start(w);
    EXPECT_EQ(enabled(w), c.unlocked);
    EXPECT_EQ(padlocks(w), complement(c.unlocked));
    EXPECT_EQ(highlighted(w), std::to_string(c.preselected));
    EXPECT_EQ(game::Constants::level, c.preselected);
    EXPECT_EQ(w.prefs().getInt("LastLevelUnLock"), c.value);  // read, never rewritten
    // For the "missing" row the value 0 alone could also be the answer for an absent key; this
    // shows that the key was really created.
    EXPECT_TRUE(w.prefs().hasKey("LastLevelUnLock"));
    EXPECT_FALSE(w.object("/Canvas/Loading").activeSelf());
  }
}

TEST(LevelSelection, ChoosingALevelMovesTheHighlightAndPlayLoadsItLater) {
  test::TestWorld w;
  w.prefs().setInt("LastLevelUnLock", 3);
  start(w);
  ASSERT_EQ(highlighted(w), "3");
  auto& ui = w->system<eng::UiSystem>();
  EXPECT_FALSE(ui.click(level(5)));  // locked
  ASSERT_TRUE(ui.click(level(1)));
  w.frames(1);
  EXPECT_EQ(highlighted(w), "1");
  EXPECT_EQ(game::Constants::level, 1);
  EXPECT_TRUE(w.logged("10"));  // the number of levels

  w.get<game::LevelSelection>("/Canvas/Levels").Play();
  EXPECT_TRUE(w.object("/Canvas/Loading").activeSelf());
  // Stops just short of the 2.5 s delay. The 0.05 s left and two frames of 1/60 s come to about
  // 0.083 s, which fits the 0.1 s limit below.
  w.seconds(2.45);
  EXPECT_EQ(w->scenes().activeName(), "MainMenu");
  // 2.5 s, then the asynchronous load takes its two frames.
  ASSERT_TRUE(w.stepUntil([&] { return w->scenes().activeName() == "GamePlay"; }, 0.1));
  // The choice has to outlive the scene change, because the level scene is loaded without any
  // argument.
  EXPECT_EQ(game::Constants::level, 1);
}

TEST(LevelSelection, StartingSetsTheTimeScaleBackToOneSoThatPlayArrives) {
  test::TestWorld w;
  w->setTimeScale(0);  // a level left the game stopped
  start(w);
  EXPECT_EQ(w->timeScale(), 1.0f);
  w.get<game::LevelSelection>("/Canvas/Levels").Play();
  // The limit of 3 s leaves room for the 2.5 s delay and the load's two frames.
  ASSERT_TRUE(w.stepUntil([&] { return w->scenes().activeName() == "GamePlay"; }, 3));
}

TEST(LevelSelection, CashTextFollowsTheStoreAsDigitsOnly) {
  test::TestWorld w;
  start(w);
  // Nothing has been stored under "totalCoins" yet, and that reads as "0" rather than as an empty
  // text.
  EXPECT_EQ(w.get<eng::UiText>("/Canvas/Levels/Cash").text, "0");
  w.prefs().setInt("totalCoins", 12500);
  // One frame is enough for a changed store to show, without loading the scene again.
  w.frames(1);
  EXPECT_EQ(w.get<eng::UiText>("/Canvas/Levels/Cash").text, "12500");
}

TEST(LevelSelection, BackLoadsTheModeScene) {
  test::TestWorld w;
  start(w);
  w.get<game::LevelSelection>("/Canvas/Levels").Back();
  // Back() has no delay like that of Play(): 0.1 s leaves room for little more than the load
  // itself.
  ASSERT_TRUE(w.stepUntil([&] { return w->scenes().activeName() == "ModeSelection"; }, 0.1));
}

}  // namespace
