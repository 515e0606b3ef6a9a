// Free ride: the fare, tip and stars of a ride; its bays as the city builder makes them; a mishap that
// ends only the ride under way; the running totals kept across restarts and shown on the mode screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "autopilot/Autopilot.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "level/FreeRideController.h"
#include "level/FreeRideFare.h"
#include "level/GameUIController.h"
#include "level/PassengerController.h"
#include "level/PhoneCallController.h"
#include "level/PickandDropController.h"
#include "route/ActiveStop.h"
#include "route/RoadGraph.h"
#include "state/Constants.h"
#include "state/FreeRideStats.h"
#include "support/TestWorld.h"

namespace {

using Ride = game::FreeRideFare::Ride;

// 1 km by road: 1050 in full, 145 s expected.
struct FareCase {
  const char* name;
  Ride ride;
  int fare, tip, stars;
};

TEST(FreeRideFare, PaysForTheRouteLessForTheTimeTipsSmoothRidesAndRates) {
  const FareCase cases[] = {
      {"smooth and on time", {1000, 120, 0, 0, 1}, 1050, 210, 5},
      {"exactly on time is on time", {1000, 145, 0, 0, 1}, 1050, 210, 5},
      {"a longer route pays more", {2000, 200, 0, 0, 1}, 1950, 390, 5},
      {"late: pro rata, a star off", {1000, 290, 0, 0, 1}, 525, 105, 4},
      {"very late: floor, two stars off", {1000, 1000, 0, 0, 1}, 420, 84, 3},
      {"one hit: no tip, a star off", {1000, 120, 1, 0, 1}, 1050, 0, 4},
      {"three hits: two stars off", {1000, 120, 3, 0, 1}, 1050, 0, 3},
      {"hard braking: no tip", {1000, 120, 0, 1, 1}, 1050, 0, 4},
      {"second try at the bay: no tip", {1000, 120, 0, 0, 2}, 1050, 0, 4},
      {"everything wrong: never below one star", {1000, 1000, 5, 4, 3}, 420, 0, 1},
      {"no route, no time: the flag fall", {0, 0, 0, 0, 1}, 150, 30, 5},
  };
  for (const FareCase& c : cases) {
    const auto r = game::FreeRideFare::judge(c.ride);
    EXPECT_EQ(r.fare, c.fare) << c.name;
    EXPECT_EQ(r.tip, c.tip) << c.name;
    EXPECT_EQ(r.stars, c.stars) << c.name;
    EXPECT_EQ(r.total(), r.fare + r.tip) << c.name;
  }
  // The fare never grows with the time taken.
  int last = 1 << 30;
  for (double s = 0; s < 2000; s += 7.5) {
    const int fare = game::FreeRideFare::judge({800, s, 0, 0, 1}).fare;
    EXPECT_LE(fare, last) << s << " s";
    last = fare;
  }
}

nlohmann::json readContent(const std::string& relative) {
  std::ifstream in(std::string(CURBSIDE_CONTENT_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, true, true);
}

// The ride's bays are copies of the bays the city builder makes for level 1 (without the parked cars),
// so that a free ride's stop looks and parks like a level's. A change to the builder's bays shows here.
TEST(FreeRideJob, ItsBaysAreTheCityBuildersBays) {
  const nlohmann::json scene = readContent("scenes/GamePlay.json");
  const nlohmann::json job = readContent("templates/FreeRideJob.json");
  const nlohmann::json* level1 = nullptr;
  for (const auto& o : scene["objects"])
    if (o["name"] == "Levels") level1 = &o["children"][0];
  ASSERT_TRUE(level1);
  auto bay = [](nlohmann::json o) {
    for (const char* key : {"name", "position", "rotation", "active"}) o.erase(key);
    auto& kids = o["children"];
    kids.erase(std::remove_if(kids.begin(), kids.end(), [](const auto& c) { return c["name"] == "Parked"; }),
               kids.end());
    return o;
  };
  const auto& bays = job["objects"][0]["children"];
  EXPECT_EQ(bay(bays[0]), bay((*level1)["children"][0])) << "the pick-up bay";
  EXPECT_EQ(bay(bays[1]), bay((*level1)["children"][1])) << "the drop-off bay";
}

bool shown(const eng::Ref<eng::SceneObject>& o) {
  return o && o->activeInHierarchy();
}

struct MishapCase {
  const char* name;
  autopilot::Autopilot::Settings::Errand errand;
};
void PrintTo(const MishapCase& c, std::ostream* os) {
  *os << c.name;
}

class FreeRideMishap : public ::testing::TestWithParam<MishapCase> {};

// The autopilot answers the first call and, instead of driving to the pick-up, runs into the water or
// over a pedestrian.
TEST_P(FreeRideMishap, EndsOnlyTheRideAndPutsTheTaxiBackOnTheRoad) {
  test::WorldOptions options;
  options.seed = 4;
  test::TestWorld w(options);
  w.prefs().setInt(game::PrefKeys::GDPRPolicy, 1);
  game::Constants::freeRide = true;
  game::Constants::level = 0;
  ASSERT_TRUE(w.loadScene("GamePlay"));
  autopilot::Autopilot::Settings settings;
  settings.freeRide = true;
  settings.errand = GetParam().errand;
  autopilot::Autopilot pilot(settings);
  const int coins = w.prefs().getInt(game::Constants::totalCoins);
  game::FreeRideController* ride = nullptr;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        pilot.beforeFrame(w.world());
        ride = game::FreeRideController::instance.get();
        if (ride) ride->resultSeconds = 60.0f;  // longer than the wait for the next call
        return ride && ride->ridesLost() > 0;
      },
      600))
      << "no mishap; the autopilot says: " << pilot.reason();
  w.frames(2);  // the ride's objects go at the end of the frame

  auto* ui = game::GameUIController::instance.get();
  ASSERT_NE(ui, nullptr);
  EXPECT_FALSE(ui->levelEnded());
  EXPECT_FALSE(shown(ui->GameFailedDialogue));
  EXPECT_EQ(w.prefs().getInt(game::Constants::totalCoins), coins) << "a lost ride pays nothing";
  EXPECT_EQ(ride->ridesDelivered(), 0);
  EXPECT_EQ(ride->rideObject(), nullptr);
  EXPECT_EQ(route::ActiveStop::find(w.world()), nullptr);

  // On a lane, facing along it, and held still.
  auto* taxi = w->findFirst<game::PickandDropController>();
  ASSERT_NE(taxi, nullptr);
  EXPECT_TRUE(taxi->getComponentsInChildren<game::PassengerController>(true).empty());
  std::string error;
  auto roads = route::RoadGraph::fromJson(w->scenes().settings()["roads"], error);
  ASSERT_TRUE(roads) << error;
  const glm::vec3 at = taxi->transform().position();
  glm::vec3 heading = taxi->transform().forward();
  heading.y = 0;
  auto lane = roads->laneBeside(at, glm::normalize(heading), 1.5f);
  EXPECT_TRUE(lane) << "the taxi stands off the road at " << at.x << ", " << at.z;
  EXPECT_LT(glm::length(taxi->getComponent<eng::RigidBody>()->velocity()), 0.5f);

  // The next call rings, and brings a new ride.
  auto* phone = game::PhoneCallController::instance.get();
  ASSERT_TRUE(w.stepUntil([&] { return phone->callText->text == game::PhoneCallController::kRinging; }, 15))
      << "no next call";
  EXPECT_FALSE(ride->resultPanel->activeSelf()) << "the notice stays up under the phone";
  auto& ui_ = w->system<eng::UiSystem>();
  ASSERT_TRUE(ui_.click(*phone->yesButton->getComponent<eng::UiButton>()));
  // Once answered, the decline button turns into "go" when the message is typed out.
  ASSERT_TRUE(w.stepUntil(
      [&] { return phone->answered() && phone->noButton->getComponent<eng::UiButton>()->interactable; }, 10));
  ASSERT_TRUE(ui_.click(*phone->noButton->getComponent<eng::UiButton>()));
  ASSERT_TRUE(w.stepUntil([&] { return route::ActiveStop::find(w.world()) != nullptr; }, 2));
  EXPECT_TRUE(route::ActiveStop::find(w.world())->compareTag("PickPoint"));
}

INSTANTIATE_TEST_SUITE_P(
    Mishaps, FreeRideMishap,
    ::testing::Values(MishapCase{"IntoWater", autopilot::Autopilot::Settings::Errand::IntoWater},
                      MishapCase{"IntoPedestrian", autopilot::Autopilot::Settings::Errand::IntoPedestrian}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FreeRideStats, TotalsSurviveARestartAndShowOnTheModeScreen) {
  test::TempDir data;
  test::WorldOptions options;
  options.dataDir = data.path();
  {
    test::TestWorld w(options);
    game::FreeRideStats::recordRide(900, 5, 1);
    game::FreeRideStats::recordRide(400, 2, 2);
    game::FreeRideStats::recordRide(1200, 4, 1);  // after a lost ride: the best streak stays 2
  }
  test::TestWorld w(options);
  const game::FreeRideStats s = game::FreeRideStats::load();
  EXPECT_EQ(s.rides, 3);
  EXPECT_EQ(s.earnings, 2500);
  EXPECT_EQ(s.bestStreak, 2);
  EXPECT_NEAR(s.averageStars(), 11.0 / 3.0, 1e-9);
  ASSERT_TRUE(w.loadScene("ModeSelection"));
  w.frames(2);
  EXPECT_EQ(
      w.get<eng::UiText>("/Canvas/Background/FreeRideTotals").text,
      "Free ride so far: 3 rides \xC2\xB7 2,500 earned \xC2\xB7 3.7 stars on average \xC2\xB7 best streak 2");

  // Free ride from the mode screen: the level scene with the ride line in place of a countdown.
  auto r = w->system<eng::UiSystem>().click("/Canvas/Background/FreeRide");
  ASSERT_TRUE(r) << r.reason;
  ASSERT_TRUE(w.stepUntil([&] { return w->scenes().activeName() == "GamePlay"; }, 0.5));
  w.frames(2);
  EXPECT_TRUE(game::Constants::freeRide);
  ASSERT_NE(game::FreeRideController::instance.get(), nullptr);
  EXPECT_TRUE(w.object("/FreeRide/Canvas/RidePanel").activeInHierarchy());
}

}  // namespace
