/*
 * Runs the level screen around one shared value, Constants::level: start() and LevelSelected() set
 * it, while the highlight, the watch button and WatchBest() follow it. Play() shows the overlay
 * and leaves the scene change to a routine. The unlock progress comes from the stored preferences
 * and is read once, at start, whereas the cash text is read again on each update.
 */
#include "frontend/LevelSelection.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "replay/ReplayRecorder.h"
#include "replay/WatchRequest.h"
#include "state/Constants.h"
#include "state/LevelRecords.h"

namespace game {

namespace {

// Turns a level object that lacks a button into an error carrying its path, so a scene mistake can
// be traced to the tile.
eng::UiButton& buttonOf(eng::SceneObject& level) {
  auto* button = level.getComponent<eng::UiButton>();
  if (!button) throw std::runtime_error(level.path() + " has no UiButton");
  return *button;
}

}  // namespace

void LevelSelection::describe(eng::Type<LevelSelection>& t) {
  t.field("loading", &LevelSelection::loading);
  t.field("buttonSound", &LevelSelection::buttonSound);
  t.field("aud", &LevelSelection::aud);
  t.field("lastunlock", &LevelSelection::lastunlock);
  t.field("levels", &LevelSelection::levels);
  t.field("hover", &LevelSelection::hover);
  t.field("totalCashText", &LevelSelection::totalCashText);
  t.op("LevelSelected", &LevelSelection::LevelSelected);
  t.op("Play", &LevelSelection::Play);
  t.routine("waitToLoadGamePlay", &LevelSelection::waitToLoadGamePlay);
  t.op("Back", &LevelSelection::Back);
  t.field("watchButton", &LevelSelection::watchButton);
  t.op("WatchBest", &LevelSelection::WatchBest);
}

// The row's length is taken from hover. With 10 tiles a stored 10 gives 9 and a stored -1 gives 0;
// the inner max keeps the upper bound at 0 for an empty row, as clamp needs bounds in order.
int LevelSelection::highestUnlocked(int stored) const {
  int last = static_cast<int>(hover.size()) - 1;
  return std::clamp(stored, 0, std::max(last, 0));
}

void LevelSelection::start() {
  // The wait after Play counts scaled time, and a level may have left the game paused.
  eng::Time::setTimeScale(1.0f);
  loading->setActive(false);
  aud = getComponent<eng::AudioSource>();
  // Everything is locked first, so the loop below only has to open tiles. levels.at throws if
  // levels is shorter than hover.
  for (size_t i = 0; i < hover.size(); ++i) {
    hover[i]->setActive(false);
    buttonOf(*levels.at(i)).setEnabled(false);
  }
  // A first run stores 0, which leaves just the first level open.
  if (!eng::Prefs::hasKey(Constants::LastLevelUnLock)) eng::Prefs::setInt(Constants::LastLevelUnLock, 0);
  lastunlock = eng::Prefs::getInt(Constants::LastLevelUnLock);
  // Inclusive: a stored 2 opens levels 0, 1 and 2.
  for (int i = 0; i <= highestUnlocked(lastunlock); ++i) {
    eng::SceneObject& level = *levels.at(i);
    eng::Transform* lock = level.transform().find("Lock");
    if (!lock) throw std::runtime_error(level.path() + " has no child named Lock");
    lock->object().setActive(false);
    buttonOf(level).setEnabled(true);
  }
  // The same clamp as the unlocking loop, so the preselected level is one whose button was just
  // enabled.
  Constants::level = highestUnlocked(eng::Prefs::getInt(Constants::LastLevelUnLock));
  hover.at(Constants::level)->setActive(true);
  eng::Log::info(std::to_string(Constants::level));
  showRecords();
}

void LevelSelection::WatchBest() {
  const std::filesystem::path best =
      replay::ReplayRecorder::bestFile(world().prefs().dir(), replay::RunKind::Level, Constants::level);
  // With an error code, exists() reports a file system failure as false instead of throwing, so an
  // unreadable folder counts as no best run.
  std::error_code ec;
  if (!std::filesystem::exists(best, ec)) {
    eng::Log::warning("level " + std::to_string(Constants::level + 1) + " has no best run to watch");
    return;
  }
  aud->playOneShot(buttonSound);
  // The request is left before the quit is asked for; a missing file has already returned, so the
  // game does not quit with nothing to watch.
  replay::WatchRequest::ask(best);
  world().requestQuit();
}

// Reads Constants::level for the watch button, so callers must set the level first. The record
// lines do not depend on the selection.
void LevelSelection::showRecords() {
  if (eng::SceneObject* watch = watchButton.get()) {
    std::error_code ec;
    watch->setActive(std::filesystem::exists(
        replay::ReplayRecorder::bestFile(world().prefs().dir(), replay::RunKind::Level, Constants::level),
        ec));
  }
  // A tile may go without its "Record" line: it then shows no record.
  for (size_t i = 0; i < levels.size(); ++i) {
    eng::SceneObject* level = levels[i].get();
    eng::Transform* line = level ? level->transform().find("Record") : nullptr;
    eng::UiText* text = line ? line->object().getComponent<eng::UiText>() : nullptr;
    if (text) text->setText(LevelRecords::tileText(LevelRecords::read(world().prefs(), static_cast<int>(i))));
  }
}

void LevelSelection::update() {
  totalCashText->setText(std::to_string(eng::Prefs::getInt(Constants::totalCoins)));
}

void LevelSelection::LevelSelected(int lvl) {
  aud->playOneShot(buttonSound);
  eng::Log::info(std::to_string(hover.size()));
  // All highlights go off before the chosen one comes on, so there is no need to remember the
  // previous selection.
  for (auto& h : hover) h->setActive(false);
  Constants::level = lvl;
  hover.at(lvl)->setActive(true);
  eng::Log::info(std::to_string(Constants::level));
  showRecords();
}

void LevelSelection::Play() {
  aud->playOneShot(buttonSound);
  loading->setActive(true);
  startRoutine(waitToLoadGamePlay());
}

eng::Routine LevelSelection::waitToLoadGamePlay() {
  // Scaled time, which is why start() sets the scale to 1: at scale 0 this wait would not end.
  co_await eng::wait(2.5);
  world().scenes().loadAsync("GamePlay");
}

void LevelSelection::Back() {
  aud->playOneShot(buttonSound);
  world().scenes().load("ModeSelection");
}

}  // namespace game
