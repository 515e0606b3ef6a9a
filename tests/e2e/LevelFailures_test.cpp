// How a level is lost, played in the real level scene: driving into the water, running over a
// pedestrian at speed and letting the countdown run out each end the level with the right dialog and
// text, and pay the consolation once.
#include <gtest/gtest.h>

#include <string>

#include "autopilot/Autopilot.h"
#include "engine/core/World.h"
#include "engine/ui/UiText.h"
#include "level/GameUIController.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

using Errand = autopilot::Autopilot::Settings::Errand;

struct FailureCase {
  const char* name;
  Errand errand;
  bool timeUp;       // the time-up dialog rather than the failure dialog
  const char* text;  // the failure dialog's reason line
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LevelFailure : public ::testing::TestWithParam<FailureCase> {};

bool shown(const eng::Ref<eng::SceneObject>& o) {
  return o && o->activeInHierarchy();
}

TEST_P(LevelFailure, EndsTheLevelWithItsDialogAndTextAndPaysOnce) {
  const FailureCase& c = GetParam();
  test::WorldOptions options;
  options.seed = 5;
  test::TestWorld w(options);
  game::Constants::level = 1;
  ASSERT_TRUE(w.loadScene("GamePlay"));
  autopilot::Autopilot::Settings settings;
  settings.errand = c.errand;
  autopilot::Autopilot autopilot(settings);
  const int before = w.prefs().getInt(game::Constants::totalCoins);
  auto* ui = game::GameUIController::instance.get();
  ASSERT_TRUE(w.stepUntil(
      [&] {
        autopilot.beforeFrame(w.world());
        ui = game::GameUIController::instance.get();
        return ui && (shown(ui->GameFailedDialogue) || shown(ui->timeUpDialogue));
      },
      420))
      << "no ending; the autopilot says: " << autopilot.reason();
  EXPECT_EQ(shown(ui->timeUpDialogue), c.timeUp);
  EXPECT_EQ(shown(ui->GameFailedDialogue), !c.timeUp);
  EXPECT_FALSE(shown(ui->GameCompletedDialogue));
  if (!c.timeUp) {
    EXPECT_EQ(ui->levelFailText->text, c.text);
  }
  const int paid = w.prefs().getInt(game::Constants::totalCoins) - before;
  // The game stands at time scale 0 behind the dialog; nothing more is paid however long it stays.
  EXPECT_EQ(w->timeScale(), 0.0f);
  for (int i = 0; i < 600; ++i) {
    autopilot.beforeFrame(w.world());
    w.frames(1);
  }
  EXPECT_EQ(w.prefs().getInt(game::Constants::totalCoins) - before, paid);
  // Paid at the failure, over whatever fares the taxi earned on the way.
  ASSERT_EQ(autopilot.levels().size(), 1u);
  const auto& record = autopilot.levels().back();
  int fares = 0;
  for (const auto& job : record.jobs) fares += job.fare;
  EXPECT_GE(paid - fares, 500);
  EXPECT_LE(paid - fares, 999);
  EXPECT_EQ(record.reward, paid - fares);
  EXPECT_TRUE(autopilot.finished());
  EXPECT_EQ(autopilot.exitCode(), 1);
  EXPECT_NE(autopilot.reason().find(c.timeUp ? "time is up" : c.text), std::string::npos)
      << autopilot.reason();
}

INSTANTIATE_TEST_SUITE_P(Causes, LevelFailure,
                         ::testing::Values(FailureCase{"IntoTheWater", Errand::IntoWater, false,
                                                       "You drop into water..."},
                                           FailureCase{"IntoAPedestrian", Errand::IntoPedestrian, false,
                                                       "You hit the civilian..."},
                                           FailureCase{"CountdownRunsOut", Errand::LetTimeRunOut, true, ""}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
