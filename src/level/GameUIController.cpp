/*
 * Drives a level's dialogs, time scale and listener volume, and turns its ending into payouts,
 * records and text. State that must outlive the scene sits in Constants or in the preferences,
 * while the fares, the start time and the ended flag belong to the component and begin afresh with
 * it. Both kinds of ending set levelEnded_ and leave the delayed part to a coroutine, which waits,
 * opens a dialog and finally stops time. The completion coroutine reads what fareCollected() and
 * recordTime() stored earlier, so those must run first. The buttons that leave the dialogs then
 * load a scene.
 */
#include "level/GameUIController.h"

#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <string_view>

#include "ads/AdsManager.h"
#include "engine/core/Describe.h"
#include "engine/core/Str.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/Material.h"
#include "engine/media/RenderSettings.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "frontend/SettingsMenu.h"
#include "level/FreeRideController.h"
#include "level/PickandDropController.h"
#include "route/ActiveStop.h"
#include "state/Constants.h"
#include "state/LevelRecords.h"

namespace game {
namespace {

// The ad manager is a service beside the level: when it fails (its template missing, a network
// broken), the failure is logged and the level goes on, so an ending always pays and shows its dialog.
void withAds(const GameUIController* self, const char* what, const std::function<void(AdsManager&)>& call) {
  // The manager is looked up inside the guarded lambda, so a failure to get it is handled like a
  // failure of the call itself.
  eng::World::guard(self, what, [&] { call(AdsManager::instance()); });
}

void addToPref(const std::string& key, int amount) {
  eng::Prefs::setInt(key, eng::Prefs::getInt(key) + amount);
}

}  // namespace

// Binds text names to members. The strings stand apart from the C++ identifiers, so renaming a
// member leaves its registered name as it was, odd spellings included. Only GameFailed, which
// takes no cause, is registered as an operation; failLevel() and fareCollected() can be reached
// from C++ alone.
void GameUIController::describe(eng::Type<GameUIController>& t) {
  t.field("GamePausedDialogue", &GameUIController::GamePausedDialogue);
  t.field("GameFailedDialogue", &GameUIController::GameFailedDialogue);
  t.field("levelFailText", &GameUIController::levelFailText);
  t.field("GameCompletedDialogue", &GameUIController::GameCompletedDialogue);
  t.field("objectiveDialogue", &GameUIController::objectiveDialogue);
  t.field("timeUpDialogue", &GameUIController::timeUpDialogue);
  t.field("buttonSound", &GameUIController::buttonSound);
  t.field("audioSource", &GameUIController::audioSource);
  t.field("rateUsDialogue", &GameUIController::rateUsDialogue);
  t.field("panel", &GameUIController::panel);
  t.field("gameControls", &GameUIController::gameControls);
  t.field("bigMapCam", &GameUIController::bigMapCam);
  t.field("cancelButton", &GameUIController::cancelButton);
  t.field("parkingMessage", &GameUIController::parkingMessage);
  t.field("resetButton", &GameUIController::resetButton);
  t.field("timer", &GameUIController::timer);
  t.field("cashText", &GameUIController::cashText);
  t.field("phonecallDialogue", &GameUIController::phonecallDialogue);
  t.field("failCauseText", &GameUIController::failCauseText);
  t.field("timeUpCauseText", &GameUIController::timeUpCauseText);
  t.field("levelFiguresText", &GameUIController::levelFiguresText);
  t.field("starSeconds", &GameUIController::starSeconds);
  t.field("recordText", &GameUIController::recordText);
  t.op("GameFailed", &GameUIController::GameFailed);
  t.op("GameCompleted", &GameUIController::GameCompleted);
  t.op("ParkingMessageShow", &GameUIController::ParkingMessageShow);
  t.op("ParkingMessageColor", &GameUIController::ParkingMessageColor);
  t.op("ObjectiveOk", &GameUIController::ObjectiveOk);
  t.op("GamePaused", &GameUIController::GamePaused);
  t.op("Resume", &GameUIController::Resume);
  t.op("Home", &GameUIController::Home);
  t.op("Restart", &GameUIController::Restart);
  t.op("Next", &GameUIController::Next);
  t.op("NotRate", &GameUIController::NotRate);
  t.op("RateUs", &GameUIController::RateUs);
  t.op("OpenBigMap", &GameUIController::OpenBigMap);
  t.op("CloseBigMap", &GameUIController::CloseBigMap);
  t.op("allSoundOn", &GameUIController::allSoundOn);
  t.op("allSoundOff", &GameUIController::allSoundOff);
  t.op("HeadShotFire", &GameUIController::HeadShotFire);
  t.op("MissedHeadShot", &GameUIController::MissedHeadShot);
  t.op("AlertMessgaeShow", &GameUIController::AlertMessgaeShow);
}

void GameUIController::start() {
  // Constants outlives the scene, so without these resets the last level's message and failure
  // flag would still stand after Restart() or Next(). Constants::freeRide is deliberately not
  // among them: Home() clears it, and a restarted free ride stays one.
  Constants::levelFailMessage = "";
  Constants::GameFailed = false;
  // The countdown clears the time-up flag when it starts; placed on its display, which stays hidden
  // until the first job, it starts late, and a time-up left by the level before would make a failure
  // before that job show the time-up dialog.
  Constants::timeUp = false;
  instance = this;
  startedAt_ = eng::Time::time();
  objectiveDialogue->setActive(true);
  // A missing rateGame key marks a first run. Writing it here makes the test fail from then on, so
  // later levels keep the count of completions and the answer stored by RateUs().
  if (!eng::Prefs::hasKey(Constants::rateGame)) {
    eng::Prefs::setInt(Constants::gamePlayTime, 0);
    eng::Prefs::setInt(Constants::rateGame, 0);
  }
  // Constants::level counts from zero and the report from one: level 0 is sent as 1.
  withAds(this, "OrvidAnalytics_levelStart",
          [](AdsManager& ads) { ads.OrvidAnalytics_levelStart(Constants::level + 1); });
}

void GameUIController::update() {
  eng::RenderSettings::skybox().setFloat("_Rotation", static_cast<float>(eng::Time::time() * 0.5));
  // Read back from the preferences each frame, so a payout shows up here without whoever paid it
  // having to tell this component.
  cashText->setText(std::to_string(eng::Prefs::getInt(Constants::totalCoins)));
  // The back key (Escape, a pad's B) presses what the screen offers to go back with: the pause dialog's
  // Resume, the big map's close, else the pause button. Left alone while the settings screen has it.
  if (eng::Input::getKeyDown(eng::Key::Escape) && !SettingsMenu::holdsBack()) {
    // These strings match operation names registered in describe(); a name changed there has to
    // change here too.
    static constexpr std::array<std::string_view, 3> kBack = {"Resume", "CloseBigMap", "GamePaused"};
    auto& ui = world().system<eng::UiSystem>();
    if (eng::UiButton* b = ui.buttonFor(kBack)) ui.click(*b);
  }
}

void GameUIController::playButtonSound() {
  audioSource->playOneShot(buttonSound);
}

void GameUIController::ObjectiveOk() {
  objectiveDialogue->setActive(false);
  // Next() can load a level while the scale is still the 0 that the completion left, and start()
  // does not touch it, so this is the step that sets time going again.
  eng::Time::setTimeScale(1);
}

void GameUIController::GamePaused() {
  GamePausedDialogue->setActive(true);
  playButtonSound();
  eng::AudioSystem::setListenerVolume(0);
  // A pause slows the level to a tenth of its speed, whereas the big map and the endings use 0 and
  // stop it.
  eng::Time::setTimeScale(0.1f);
  // Alternates between the two ad calls: the first pause of a level takes this branch, the second
  // the other, the third this one again. The counter is flipped before the call, so an ad that
  // fails still uses up its turn.
  if (adscount_ == 0) {
    adscount_ = 1;
    withAds(this, "ShowAppLovin", [](AdsManager& ads) { ads.ShowAppLovin(); });
  } else {
    adscount_ = 0;
    withAds(this, "ShowChartBoost", [](AdsManager& ads) { ads.ShowChartBoost(); });
  }
}

void GameUIController::Resume() {
  // With the sound preference at any value but 1, the listener stays at the 0 set by GamePaused().
  // The volume comes back before the click is played, so that the click can be heard.
  if (eng::Prefs::getInt(Constants::soundPref) == 1) eng::AudioSystem::setListenerVolume(1);
  GamePausedDialogue->setActive(false);
  playButtonSound();
  eng::Time::setTimeScale(1);
}

// CloseBigMap() reverses this line by line; an object switched here needs its counterpart there.
void GameUIController::OpenBigMap() {
  bigMapCam->setActive(true);
  cancelButton->setActive(true);
  gameControls->setActive(false);
  phonecallDialogue->setActive(false);
  eng::Time::setTimeScale(0);
}

void GameUIController::CloseBigMap() {
  bigMapCam->setActive(false);
  cancelButton->setActive(false);
  gameControls->setActive(true);
  phonecallDialogue->setActive(true);
  eng::Time::setTimeScale(1);
}

void GameUIController::ParkingMessageShow(const std::string& msg) {
  parkingMessage->setText(msg);
}

void GameUIController::ParkingMessageColor(bool parked) {
  // Green when parked, red otherwise. The wording is set separately through ParkingMessageShow(),
  // so neither call disturbs the other.
  parkingMessage->color = parked ? eng::Color::rgba(0, 1, 0, 1) : eng::Color::rgba(1, 0, 0, 1);
}

void GameUIController::GameFailed() {
  // Only the cause is filled in; the speed stays 0 and the leg None, which lets failLevel() work
  // out the leg itself.
  failLevel({Constants::timeUp ? FailCause::TimeUp : FailCause::Unknown});
}

void GameUIController::failLevel(Failure failure) {
  // In free ride a mishap costs the ride under way, never the session.
  if (Constants::freeRide)
    if (FreeRideController* ride = FreeRideController::instance.get()) {
      // Returning here leaves levelEnded_ false, so a later mishap in the same session is handled
      // as well. If free ride is set but no controller exists, the code falls through and the
      // level fails in the ordinary way.
      ride->Lost(Constants::levelFailMessage.empty() ? "The ride is off." : Constants::levelFailMessage);
      return;
    }
  if (levelEnded_) return;  // the first ending of a level wins
  // Set at once, before the coroutine's wait, so a second collision or a completion during the
  // delay cannot pay out again or open another dialog.
  levelEnded_ = true;
  Constants::GameFailed = true;
  startRoutine(WaitForGameFailed());
  levelFailText->setText(Constants::levelFailMessage);
  // A leg given by the raiser is kept. Otherwise the open stop decides: one tagged "DropPoint"
  // means the drop-off, any other the pick-up, and with no stop open the leg stays None.
  if (failure.leg == Failure::Leg::None)
    if (eng::SceneObject* stop = route::ActiveStop::find(world()))
      failure.leg = stop->compareTag("DropPoint") ? Failure::Leg::ToDropOff : Failure::Leg::ToPickUp;
  const std::string line = describeFailure(failure);
  // WaitForGameFailed() picks the dialog from Constants::timeUp after its delay, not from the
  // cause, so both dialogs get the line and either one can open.
  if (eng::UiText* t = failCauseText.get()) t->setText(line);
  if (eng::UiText* t = timeUpCauseText.get()) t->setText(line);
}

std::string GameUIController::describeFailure(const Failure& f) {
  switch (f.cause) {
    case FailCause::TimeUp:
      switch (f.leg) {
        case Failure::Leg::ToPickUp:
          return "The countdown ran out before you reached the pick-up.";
        case Failure::Leg::ToDropOff:
          return "The countdown ran out with your passengers still on board.";
        case Failure::Leg::None:
          break;
      }
      // Reached when time ran out with no stop open, so the line names no destination.
      return "The countdown ran out.";
    case FailCause::Pedestrian:
      // A speed of 0 means unknown and gives the shorter sentence; 41.6 is rounded and reads "at
      // 42 km/h".
      if (f.speedKmh > 0.0f)
        return eng::str("The taxi hit a pedestrian at ", static_cast<long long>(std::lround(f.speedKmh)),
                        " km/h.");
      return "The taxi hit a pedestrian.";
    case FailCause::Water:
      return "The taxi went into the water.";
    case FailCause::Fall:
      return "The taxi went over the edge.";
    case FailCause::Unknown:
      break;
  }
  return "The shift ended early.";
}

// Keeps the amount for the completion dialog only; no coins are added here.
void GameUIController::fareCollected(int amount) {
  fares_.push_back(amount);
}

// The sum is written only when there is something to add up: one fare of 500 gives "Fares  $500",
// and no fares give "Fares  none". A negative time is shown as 0:00, and 125 seconds as 2:05.
std::string GameUIController::describeFigures(const std::vector<int>& fares, int reward, int seconds) {
  std::string line = "Fares  ";
  long long total = 0;
  for (size_t i = 0; i < fares.size(); ++i) {
    line += eng::str(i ? " + $" : "$", fares[i]);
    total += fares[i];
  }
  if (fares.empty()) line += "none";
  if (fares.size() > 1) line += eng::str(" = $", total);
  seconds = std::max(seconds, 0);
  return eng::str(line, "\nReward  $", reward, "\nTime  ", seconds / 60, ":", eng::zeroPad(seconds % 60, 2));
}

eng::Routine GameUIController::WaitForGameFailed() {
  // Paid before the first wait, so the payout does not depend on the dialog being reached.
  addToPref(Constants::totalCoins, eng::Random::range(500, 1000));
  co_await eng::wait(0.5);
  eng::AudioSystem::setListenerVolume(0);
  if (Constants::timeUp) {
    timeUpDialogue->setActive(true);
  } else {
    GameFailedDialogue->setActive(true);
  }
  withAds(this, "ShowOrvidAd", [](AdsManager& ads) { ads.ShowOrvidAd(); });
  eng::Time::setTimeScale(0);
}

void GameUIController::GameCompleted() {
  if (levelEnded_) return;  // the first ending of a level wins
  levelEnded_ = true;
  // Taken before the coroutine starts, so its five-second wait is not counted in the level's time.
  recordTime();
  startRoutine(WaitForGameCompleted());
}

void GameUIController::recordTime() {
  // A started second counts in full: 64.2 becomes 65.
  const int seconds = static_cast<int>(std::ceil(eng::Time::time() - startedAt_));
  completionSeconds_ = seconds;
  const int level = Constants::level;
  std::span<const int> limits;
  // Level 2 uses entries 6 to 8 and so needs at least nine. The sign is tested before the cast,
  // which would turn a negative level into a huge index. If the list is too short, limits stays
  // empty and the stars are left out of the line.
  if (level >= 0 && static_cast<size_t>(level) * 3 + 3 <= starSeconds.size())
    limits = std::span<const int>(starSeconds).subspan(static_cast<size_t>(level) * 3, 3);
  // Clean: the taxi knocked into nothing that moves (a car, a pole, a person) on the way.
  int knocks = 0;
  for (PickandDropController* taxi : world().findAll<PickandDropController>()) knocks += taxi->knocks();
  const LevelRecords::Completion c =
      LevelRecords::complete(world().prefs(), level, seconds, knocks == 0, limits);
  newRecord_ = c.newRecord();
  completionStars_ = c.stars;
  if (eng::UiText* text = recordText.get()) {
    std::string line = limits.empty() ? std::string() : LevelRecords::starText(c.stars) + "   ";
    line += LevelRecords::clockText(seconds);
    // A first completion that is no record matches neither branch and shows just its time, as
    // there is no earlier best to compare with.
    if (newRecord_)
      line += "   New record!";
    else if (!c.first)
      line += "   (best " + LevelRecords::clockText(world().prefs().getInt(PrefKeys::bestTime(level))) + ")";
    text->setText(line);
  }
}

eng::Routine GameUIController::WaitForGameCompleted() {
  withAds(this, "OrvidAnalytics_levelComplete",
          [](AdsManager& ads) { ads.OrvidAnalytics_levelComplete(Constants::level + 1); });
  // The unlock, the reward and the review count all come after this wait; the best time was
  // already handled by recordTime().
  co_await eng::wait(5);
  eng::AudioSystem::setListenerVolume(0);
  GameCompletedDialogue->setActive(true);
  // Replaying an earlier level unlocks nothing: with 5 stored, finishing level 3 leaves it at 5,
  // and finishing level 5 makes it 6.
  if (Constants::level == eng::Prefs::getInt(Constants::LastLevelUnLock))
    addToPref(Constants::LastLevelUnLock, 1);
  // Drawn once and kept, so the sum paid and the sum shown in the dialog are the same.
  const int reward = eng::Random::range(5000, 10000);
  addToPref(Constants::totalCoins, reward);
  if (eng::UiText* t = levelFiguresText.get())
    t->setText(describeFigures(fares_, reward, completionSeconds_));
  withAds(this, "ShowOrvidAd", [](AdsManager& ads) { ads.ShowOrvidAd(); });
  addToPref(Constants::gamePlayTime, 1);
  // The count has just been raised, so starting from 0 the first, third and fifth completions ask
  // for a review, and the second and fourth do not.
  if (eng::Prefs::getInt(Constants::gamePlayTime) % 2 == 1)
    withAds(this, "InAppReview", [](AdsManager& ads) { ads.InAppReview(); });
  eng::Time::setTimeScale(0);
}

void GameUIController::Home() {
  Constants::freeRide = false;
  // The scale is global and may still be 0.1 from a pause or 0 from an ending; the menu would
  // inherit it.
  eng::Time::setTimeScale(1);
  playButtonSound();
  world().scenes().load("MainMenu");
}

void GameUIController::Restart() {
  playButtonSound();
  eng::Time::setTimeScale(1);
  world().scenes().load(world().scenes().activeName());
}

void GameUIController::Next() {
  playButtonSound();
  // Levels count from zero, so this is the tenth. From here the player goes to the menu and
  // Constants::level is left unchanged.
  if (Constants::level == 9) {
    eng::Time::setTimeScale(1);
    world().scenes().load("MainMenu");
    return;
  }
  Constants::level += 1;
  // The same scene is loaded again; the raised Constants::level is what makes it the next level.
  world().scenes().load(world().scenes().activeIndex());
}

void GameUIController::NotRate() {
  playButtonSound();
  rateUsDialogue->setActive(false);
}

void GameUIController::RateUs() {
  playButtonSound();
  // Stored before the outside call, so the answer is kept even if that call fails.
  eng::Prefs::setInt(Constants::rateGame, 1);
  rateUsDialogue->setActive(false);
  withAds(this, "RateUs", [](AdsManager& ads) { ads.RateUs(); });
}

void GameUIController::setAllSound(bool on) {
  // The list is rebuilt on each call, so sources created since the last one are included. Muting
  // acts on the sources and the listener component, apart from the listener volume that pausing
  // and the endings change.
  allAudioSources.clear();
  for (eng::AudioSource* s : world().findAll<eng::AudioSource>(true)) allAudioSources.emplace_back(s);
  if (eng::SceneObject* cam = world().find("Main Camera", true))
    if (auto* listener = cam->getComponent<eng::AudioListener>()) listener->setEnabled(on);
  for (auto& ref : allAudioSources)
    if (eng::AudioSource* s = ref.get()) s->setMute(!on);
}

void GameUIController::allSoundOff() {
  setAllSound(false);
}

void GameUIController::allSoundOn() {
  setAllSound(true);
}

void GameUIController::HeadShotFire() {
  eng::Application::Vibrate();
  startRoutine(waitForRemoveMsg());
}

eng::Routine GameUIController::waitForRemoveMsg() {
  co_await eng::wait(2);
}

void GameUIController::AlertMessgaeShow() {
  startRoutine(waitForMessgae());
}

eng::Routine GameUIController::waitForMessgae() {
  co_await eng::wait(4);
}

}  // namespace game
