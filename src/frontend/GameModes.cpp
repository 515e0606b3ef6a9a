/*
 * Shows the free ride totals when the screen starts, then leaves for one of two scenes. The choice
 * travels in the static Constants, which outlive this scene, so both handlers write freeRide
 * before they load.
 */
#include "frontend/GameModes.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiText.h"
#include "state/Constants.h"
#include "state/FreeRideStats.h"

namespace game {

void GameModes::describe(eng::Type<GameModes>& t) {
  t.field("buttonSound", &GameModes::buttonSound);
  t.field("freeRideTotals", &GameModes::freeRideTotals);
  t.op("CityJobs", &GameModes::CityJobs);
  t.op("FreeRide", &GameModes::FreeRide);
}

void GameModes::start() {
  if (eng::UiText* totals = freeRideTotals.get()) {
    const FreeRideStats stats = FreeRideStats::load();
    // With no rides yet the summary stands alone, without the "so far" lead-in.
    totals->setText(stats.rides > 0 ? "Free ride so far: " + stats.summary() : stats.summary());
  }
}

void GameModes::CityJobs() {
  if (auto* aud = getComponent<eng::AudioSource>()) aud->playOneShot(buttonSound);
  Constants::freeRide = false;
  world().scenes().load("MainMenu");
}

void GameModes::FreeRide() {
  if (auto* aud = getComponent<eng::AudioSource>()) aud->playOneShot(buttonSound);
  Constants::freeRide = true;
  // The taxi starts where the first level does, in the middle of the city's west side.
  Constants::level = 0;
  // Time scale carries over between scenes, so a pause or slow motion left behind would otherwise
  // reach the new ride.
  eng::Time::setTimeScale(1);
  world().scenes().load("GamePlay");
}

}  // namespace game
