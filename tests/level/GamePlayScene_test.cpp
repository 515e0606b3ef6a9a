// The real level scene: it loads on its own for every level and taxi, keeps the contract the level
// components rely on, lets each taxi park by driving into a bay, and its result buttons lead on.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/media/Camera.h"
#include "engine/motion/Animator.h"
#include "engine/motion/PathContainer.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/ads/AdSimulation.h"
#include "engine/scene/SceneManager.h"
#include "frontend/SettingsMenu.h"
#include "level/BuSStopController.h"
#include "level/LevelController.h"
#include "level/LevelFixture.h"
#include "level/PassengerController.h"
#include "level/PlayerController.h"

namespace {

using leveltest::Level;

// The order is a contract: the index doubles as the value put in selectedTaxi, and the contract
// test expects player.taxis[k] to have the path kTaxis[k]. The van must stay at index 3, because
// the seat count below is chosen with k == 3.
const char* const kTaxis[] = {"/Taxis/YellowCab", "/Taxis/CityRunner", "/Taxis/RoyalSedan",
                              "/Taxis/MetroVan"};

// Matches on the operation's name alone and stops at the first hit, so it shows that a button has
// such a binding but not which object or argument it is bound to.
bool hasBinding(eng::UiButton& button, const std::string& op) {
  for (auto& b : button.bindings)
    if (b.op == op) return true;
  return false;
}

// The driving input is shared by the whole process, so a throttle left set by the parking test
// would drive the taxi of whichever test runs next. TearDown also runs after a failed ASSERT,
// which a reset at the end of a test body would not.
class GamePlaySceneTest : public ::testing::Test {
 protected:
  void TearDown() override { eng::DrivingInput::shared().reset(); }
};

// The ad shown with a result dialog, and the review sheet after a first completion, cover the game until
// the player closes them.
void closeAd() {
  // Both covers are checked before they are closed, so this can be called when nothing is showing.
  // Tests call it before clicking a dialog's button, since a cover would be in the way.
  auto& sim = eng::AdSimulation::current();
  if (sim.fullScreenAdShowing()) sim.closeCover();
  if (sim.reviewOverlay()) sim.closeReview();
}

// Each pass builds a fresh world, so no level inherits objects from the one before. Taking level %
// 4 spreads the four taxis over the ten levels: level 5 is played with taxi 1, the CityRunner.
TEST_F(GamePlaySceneTest, LoadsOnItsOwnForEveryLevelAndPlacesTheChosenTaxiAtItsStart) {
  for (int level = 0; level < 10; ++level) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    test::TestWorld w;
    game::Constants::level = level;
    game::Constants::selectedTaxi = level % 4;
    ASSERT_TRUE(w.loadScene("GamePlay"));
    w.seconds(2);
    // The streamed message is evaluated only when the expectation fails, so front() is not reached
    // on an empty list.
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
    // Constants::level counts from 0 while the scene's objects count from 1: level 0 is
    // /Levels/Level1 and /StartPoints/Start1.
    eng::SceneObject& levelObject = w.object(eng::str("/Levels/Level", level + 1));
    EXPECT_TRUE(levelObject.activeSelf());
    EXPECT_EQ(game::Constants::totalPositions, static_cast<int>(levelObject.transform().childCount()));
    // Positions come in pairs, a pick-up followed by its drop-off, so an odd total would mean a
    // job without an end.
    EXPECT_EQ(game::Constants::totalPositions % 2, 0);
    eng::SceneObject& taxi = w.object(kTaxis[level % 4]);
    EXPECT_TRUE(taxi.activeInHierarchy());
    eng::Transform& start = w.object(eng::str("/StartPoints/Start", level + 1)).transform();
    // Only x and z are compared, so a difference in height after two seconds of physics does not
    // count.
    EXPECT_LT(glm::distance(glm::vec2(taxi.transform().position().x, taxi.transform().position().z),
                            glm::vec2(start.position().x, start.position().z)),
              0.05f);
    // The dot product of two unit vectors is 1 when they point the same way; a tolerance of 0.001
    // allows a turn of roughly two and a half degrees.
    EXPECT_NEAR(glm::dot(taxi.transform().forward(), start.forward()), 1.0f, 1e-3f);
    auto& player = w.get<game::PlayerController>("/Player");
    EXPECT_EQ(eng::Camera::main()->farClipPlane, player.camFarLevel[static_cast<size_t>(level)]);
    EXPECT_TRUE(w.object("/Canvas/ObjectiveDialog").activeInHierarchy());
  }
}

// No frame is run after loading, so this reads the scene before play begins: levels, positions and
// taxis are all still expected to be switched off, whereas the test above finds the chosen ones
// switched on after two seconds.
TEST_F(GamePlaySceneTest, KeepsTheContractOfLevelsTaxisAndScreens) {
  test::TestWorld w;
  ASSERT_TRUE(w.loadScene("GamePlay"));
  auto& levels = w.get<game::LevelController>("/Levels");
  auto& player = w.get<game::PlayerController>("/Player");
  auto& phone = w.get<game::PhoneCallController>("/Canvas/Phone");
  // This size is asserted because the loop below indexes levels up to 9; a shorter list has to
  // stop the test here.
  ASSERT_EQ(levels.levels.size(), 10u);
  EXPECT_EQ(player.playerPositions.size(), 10u);
  EXPECT_EQ(player.camFarLevel.size(), 10u);
  // The phone keeps one message list per level in separate fields; gathering them in level order
  // lets index l address a level and its messages together.
  const std::vector<std::string>* messages[] = {&phone.level1, &phone.level2, &phone.level3, &phone.level4,
                                                &phone.level5, &phone.level6, &phone.level7, &phone.level8,
                                                &phone.level9, &phone.level10};
  int twoJobLevels = 0;
  for (size_t l = 0; l < 10; ++l) {
    SCOPED_TRACE(levels.levels[l]->path());
    eng::Transform& level = levels.levels[l]->transform();
    EXPECT_FALSE(level.object().activeSelf());
    ASSERT_GE(level.childCount(), 2u);
    ASSERT_EQ(level.childCount() % 2, 0u);
    // Two children make one job, so a level with four positions has 4 / 2 = 2 jobs and needs at
    // least two phone messages. Spare messages are allowed, empty ones are not.
    size_t jobs = level.childCount() / 2;
    twoJobLevels += jobs >= 2;
    EXPECT_GE(messages[l]->size(), jobs);
    for (auto& m : *messages[l]) EXPECT_FALSE(m.empty());
    for (size_t i = 0; i < level.childCount(); ++i) {
      eng::Transform& position = level.child(i);
      SCOPED_TRACE(position.object().path());
      EXPECT_FALSE(position.object().activeSelf());
      eng::Transform* point = position.find("Point");
      ASSERT_NE(point, nullptr);
      // Order among the siblings decides the role: children 0 and 2 are pick-ups, 1 and 3
      // drop-offs. Inserting a single position would swap the roles of those after it.
      EXPECT_EQ(point->object().tag(), i % 2 == 0 ? "PickPoint" : "DropPoint");
      EXPECT_NE(point->object().getComponent<game::BuSStopController>(), nullptr);
      auto* volume = point->object().getComponent<eng::BoxCollider>();
      ASSERT_NE(volume, nullptr);
      EXPECT_TRUE(volume->isTrigger);
      EXPECT_NE(position.find("direction"), nullptr);
      EXPECT_NE(position.find("p"), nullptr);
      size_t waiting = 0;
      // A child counts as waiting only with all three components and the tag, so a passenger that
      // lacks one of them shows up as a count below four.
      for (eng::Transform* c : point->children())
        if (c->object().getComponent<game::PassengerController>() &&
            c->object().getComponent<eng::PathMover>() && c->object().getComponent<eng::Animator>() &&
            c->object().compareTag("passenger"))
          ++waiting;
      EXPECT_EQ(waiting, i % 2 == 0 ? 4u : 0u);  // as many as the roomiest taxi has seats
    }
  }
  EXPECT_GE(twoJobLevels, 2);

  ASSERT_EQ(player.taxis.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    eng::SceneObject& taxi = *player.taxis[k];
    SCOPED_TRACE(taxi.path());
    EXPECT_EQ(taxi.path(), kTaxis[k]);
    EXPECT_FALSE(taxi.activeSelf());
    EXPECT_NE(taxi.getComponent<eng::RigidBody>(), nullptr);
    EXPECT_NE(taxi.getComponent<eng::VehicleController>(), nullptr);
    EXPECT_NE(taxi.getComponent<game::PickandDropController>(), nullptr);
    int solids = 0;
    // Counts the solid boxes on tagged child objects, leaving out triggers and a box on the taxi
    // itself. The three agree with the three contacts the parking test expects in parkCounter.
    for (auto* box : taxi.getComponentsInChildren<eng::BoxCollider>(true))
      if (!box->isTrigger && &box->object() != &taxi && box->object().compareTag("Taxi")) ++solids;
    EXPECT_EQ(solids, 3);
    auto paths = taxi.getComponentsInChildren<eng::PathContainer>(true);
    // Each seat has its own path, so the number of paths is the number of seats. The van's four is
    // also why four passengers wait at each pick-up.
    ASSERT_EQ(paths.size(), k == 3 ? 4u : 3u);  // the van seats four
    for (auto* path : paths) {
      eng::Transform* seat = path->transform().find("sitpoint");
      ASSERT_NE(seat, nullptr);
      EXPECT_EQ(seat->object().tag(), "SitPoint");
      auto* box = seat->object().getComponent<eng::BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isTrigger);
      // The seat's trigger has to be switched off in the loaded scene, though the component must
      // be there.
      EXPECT_FALSE(box->enabled());
      // The door side is read from the first child by position, so the Left or Right object must
      // stay first under sitpoint; SitPos is looked up by name.
      std::string door = seat->child(0).object().name();
      EXPECT_TRUE(door == "Left" || door == "Right") << door;
      EXPECT_NE(seat->find("SitPos"), nullptr);
    }
  }

  // Buttons the flow depends on.
  auto& startShift = w.get<eng::UiButton>("/Canvas/ObjectiveDialog/Box/StartButton");
  // One press has to do both: close the objective and start the first call. The driving tests rely
  // on this when they click the button and then take the call.
  EXPECT_TRUE(hasBinding(startShift, "ObjectiveOk"));
  EXPECT_TRUE(hasBinding(startShift, "CallMakeFirst"));
  EXPECT_TRUE(hasBinding(w.get<eng::UiButton>("/Canvas/CompletedDialog/Box/RateButton"), "setActive"));
  EXPECT_TRUE(hasBinding(w.get<eng::UiButton>("/Canvas/CompletedDialog/Box/Next"), "Next"));
  EXPECT_TRUE(hasBinding(w.get<eng::UiButton>("/Canvas/RateUsDialog/Box/RateNow"), "RateUs"));
  EXPECT_TRUE(hasBinding(w.get<eng::UiButton>("/Canvas/PausedDialog/Box/Resume"), "Resume"));
  EXPECT_TRUE(hasBinding(w.get<eng::UiButton>("/Canvas/GameControls/PauseButton"), "GamePaused"));
}

// Driving straight into the first bay of level 1, each taxi makes its third contact only once it is
// (nearly) all in, parks and is frozen where it stands.
TEST_F(GamePlaySceneTest, EachTaxiParksByDrivingIntoTheBay) {
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(kTaxis[k]);
    test::TestWorld w;
    game::Constants::level = 0;
    game::Constants::selectedTaxi = k;
    ASSERT_TRUE(w.loadScene("GamePlay"));
    w.frames(2);
    Level lv(w, kTaxis[k]);
    lv.click("/Canvas/ObjectiveDialog/Box/StartButton");
    lv.takeCall("/Canvas/Phone/YesButton", "/Canvas/Phone/NoButton");
    // The painted bay's length.
    float bayHalf = w.object("/Levels/Level1/Job1Pick/Bay/Fill").transform().localScale().z * 0.5f;
    // Half throttle with no steering: the start point and the first bay must line up for the taxi
    // to get there. The throttle stays on, so it is the freeze that holds the parked taxi.
    eng::DrivingInput::shared().throttle = 0.5f;
    ASSERT_TRUE(w.stepUntil([&] { return lv.taxi().parked; }, 30));
    EXPECT_EQ(lv.taxi().parkCounter, 3);
    EXPECT_GE(lv.taxi().dotproduct, 0.99f);
    w.frames(1);
    ASSERT_TRUE(lv.frozen());
    // The taxi stands inside the painted bay, centred on the position.
    eng::Transform& bay = w.object("/Levels/Level1/Job1Pick").transform();
    // In the bay's own frame x is the offset to the side and z the offset along its length, so the
    // limits hold whichever way the bay is turned in the world.
    glm::vec3 local = bay.inverseTransformPoint(w.object(kTaxis[k]).transform().position());
    EXPECT_LT(std::abs(local.x), 0.3f);
    auto* rear = w.object(std::string(kTaxis[k]) + "/ColliderRear").getComponent<eng::BoxCollider>();
    // Takes the taxi as three boxes as long as the rear one: at 1.4 each it is 4.2 long, and half
    // of that is 1.4 * 1.5 = 2.1.
    float halfLength = rear->size.z * 1.5f;
    // The low-z end may stick out by 0.25, the high-z end not at all. With bayHalf 3 and
    // halfLength 2.1, local.z must lie between -1.15 and 0.9.
    EXPECT_GT(local.z - halfLength, -bayHalf - 0.25f);
    EXPECT_LT(local.z + halfLength, bayHalf);
    // Copied before the wait, so the comparison uses the number sent when the taxi parked.
    const int sent = game::Constants::pickPassengerCount;
    EXPECT_GE(sent, 1);
    // The taxi is released once boarding is over; from then on the passengers are found among the
    // taxi's children, and their number must equal the number sent.
    ASSERT_TRUE(w.stepUntil([&] { return !lv.frozen(); }, 20));
    EXPECT_EQ(
        static_cast<int>(w.object(kTaxis[k]).getComponentsInChildren<game::PassengerController>().size()),
        sent);
  }
}

TEST_F(GamePlaySceneTest, NextKeepsTheNewLevelStillBehindItsObjectiveWhileRestartRunsIt) {
  test::TestWorld w;
  game::Constants::level = 2;
  ASSERT_TRUE(w.loadScene("GamePlay"));
  w.frames(1);
  Level lv(w, "/Taxis/YellowCab");
  lv.ui().GameCompleted();
  // The completion dialog comes about five seconds after the call and stops time, so 5.1 is just
  // past it.
  w.seconds(5.1);
  ASSERT_EQ(eng::Time::timeScale(), 0.0f);
  closeAd();
  lv.click("/Canvas/CompletedDialog/Box/Next");
  w.frames(2);
  EXPECT_EQ(game::Constants::level, 3);
  EXPECT_EQ(w->scenes().activeName(), "GamePlay");
  EXPECT_TRUE(w.object("/Levels/Level4").activeSelf());
  EXPECT_TRUE(w.object("/Canvas/ObjectiveDialog").activeInHierarchy());
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  // With the time scale at 0 the frames still run but game time stands still, which is why exact
  // equality is expected.
  double before = w->time();
  w.seconds(2);
  EXPECT_EQ(w->time(), before);  // nothing moves behind the objective dialog
  closeAd();
  lv.click("/Canvas/ObjectiveDialog/Box/StartButton");
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);

  lv.ui().GameFailed();
  w.seconds(0.6);
  ASSERT_EQ(eng::Time::timeScale(), 0.0f);
  closeAd();
  lv.click("/Canvas/FailedDialog/Box/Restart");
  w.frames(2);
  EXPECT_EQ(game::Constants::level, 3);
  // Unlike Next, Restart leaves the clock running although the objective dialog is shown again;
  // the level number stays 3.
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_TRUE(w.object("/Canvas/ObjectiveDialog").activeInHierarchy());
  before = w->time();
  w.seconds(1);
  EXPECT_GT(w->time(), before + 0.9);
  EXPECT_FALSE(lv.ui().levelEnded());  // a new scene, a new level
}

// The countdown display, and the TimeManager on it, stay hidden until the first job is taken, so the
// level's start has to clear the time-up of the level played before: a civilian hit before the first
// job is an ordinary failure with its reason, not a time-up.
TEST_F(GamePlaySceneTest, AnEarlierTimeUpDoesNotTurnTheNextFailureIntoATimeUp) {
  test::TestWorld w;
  game::Constants::level = 0;
  // Set before loading, because it is the start of the level that has to clear it.
  game::Constants::timeUp = true;  // how the level before this one ended
  ASSERT_TRUE(w.loadScene("GamePlay"));
  w.frames(1);
  Level lv(w, "/Taxis/YellowCab");
  EXPECT_FALSE(game::Constants::timeUp);
  lv.click("/Canvas/ObjectiveDialog/Box/StartButton");
  w.seconds(2);
  // The reason must be in place before GameFailed is called, as the dialog's text is taken from
  // it.
  game::Constants::levelFailMessage = "You hit the civilian...";
  lv.ui().GameFailed();
  w.seconds(0.6);
  EXPECT_TRUE(lv.shown("/Canvas/FailedDialog"));
  EXPECT_FALSE(lv.shown("/Canvas/TimeUpDialog"));
  EXPECT_EQ(w.get<eng::UiText>("/Canvas/FailedDialog/Box/Reason").text, "You hit the civilian...");
}

// Level index 9 is the last, so Next has nowhere to go on to: it must open the menu and leave the
// index at 9 instead of raising it to 10. Time was stopped by the dialog, so the menu also needs
// the scale back at 1.
TEST_F(GamePlaySceneTest, NextAfterTheTenthLevelAndHomeLeadToTheMainMenu) {
  for (const char* button : {"/Canvas/CompletedDialog/Box/Next", "/Canvas/CompletedDialog/Box/Home"}) {
    SCOPED_TRACE(button);
    test::TestWorld w;
    game::Constants::level = 9;
    ASSERT_TRUE(w.loadScene("GamePlay"));
    w.frames(1);
    Level lv(w, "/Taxis/YellowCab");
    lv.ui().GameCompleted();
    w.seconds(5.1);
    closeAd();
    lv.click(button);
    w.frames(2);
    EXPECT_EQ(w->scenes().activeName(), "MainMenu");
    EXPECT_EQ(game::Constants::level, 9);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  }
}

}  // namespace

namespace {

// The back key in a level (Escape; a pad's B sends it too) pauses and resumes through the screen's own
// buttons; with the settings opened over the pause it closes the settings first.
TEST_F(GamePlaySceneTest, TheBackKeyOpensAndClosesThePauseAndClosesTheSettingsFirst) {
  test::TestWorld w;
  game::Constants::level = 0;
  ASSERT_TRUE(w.loadScene("GamePlay"));
  w.frames(1);
  Level lv(w, "/Taxis/YellowCab");
  closeAd();
  lv.click("/Canvas/ObjectiveDialog/Box/StartButton");
  // The key is released and another frame run so that the next call counts as a new press. The ad
  // that may come with the pause is closed last, before the dialogs are clicked.
  auto back = [&] {
    w.press(eng::Key::Escape);
    w.frames(2);  // the key, then the press of the button it chose
    w->input().release(eng::Key::Escape);
    w.frames(1);
    closeAd();
  };
  back();
  EXPECT_TRUE(lv.shown("/Canvas/PausedDialog"));
  EXPECT_EQ(eng::Time::timeScale(), 0.1f);
  lv.click("/Canvas/PausedDialog/Box/SettingsButton");
  // The second press finds the settings on top and closes only those; the third finds the bare
  // pause dialog and resumes.
  back();
  EXPECT_TRUE(lv.shown("/Canvas/PausedDialog")) << "the key closed the settings only";
  EXPECT_EQ(game::SettingsMenu::current(), nullptr);
  back();
  EXPECT_FALSE(lv.shown("/Canvas/PausedDialog"));
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

}  // namespace
