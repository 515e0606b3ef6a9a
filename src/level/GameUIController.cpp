#include "level/GameUIController.h"

#include <array>
#include <cmath>
#include <functional>
#include <string_view>

#include "ads/AdsManager.h"
#include "engine/core/Describe.h"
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
#include "state/Constants.h"

namespace game {
namespace {

// The ad manager is a service beside the level: when it fails (its template missing, a network
// broken), the failure is logged and the level goes on, so an ending always pays and shows its dialog.
void withAds(const GameUIController* self, const char* what, const std::function<void(AdsManager&)>& call) {
  eng::World::guard(self, what, [&] { call(AdsManager::instance()); });
}

void addToPref(const std::string& key, int amount) {
  eng::Prefs::setInt(key, eng::Prefs::getInt(key) + amount);
}

}  // namespace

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
  Constants::levelFailMessage = "";
  Constants::GameFailed = false;
  // The countdown clears the time-up flag when it starts; placed on its display, which stays hidden
  // until the first job, it starts late, and a time-up left by the level before would make a failure
  // before that job show the time-up dialog.
  Constants::timeUp = false;
  instance = this;
  startedAt_ = eng::Time::time();
  objectiveDialogue->setActive(true);
  if (!eng::Prefs::hasKey(Constants::rateGame)) {
    eng::Prefs::setInt(Constants::gamePlayTime, 0);
    eng::Prefs::setInt(Constants::rateGame, 0);
  }
  withAds(this, "OrvidAnalytics_levelStart",
          [](AdsManager& ads) { ads.OrvidAnalytics_levelStart(Constants::level + 1); });
}

void GameUIController::update() {
  eng::RenderSettings::skybox().setFloat("_Rotation", static_cast<float>(eng::Time::time() * 0.5));
  cashText->setText(std::to_string(eng::Prefs::getInt(Constants::totalCoins)));
  // The back key (Escape, a pad's B) presses what the screen offers to go back with: the pause dialog's
  // Resume, the big map's close, else the pause button. Left alone while the settings screen has it.
  if (eng::Input::getKeyDown(eng::Key::Escape) && !SettingsMenu::holdsBack()) {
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
  eng::Time::setTimeScale(1);
}

void GameUIController::GamePaused() {
  GamePausedDialogue->setActive(true);
  playButtonSound();
  eng::AudioSystem::setListenerVolume(0);
  eng::Time::setTimeScale(0.1f);
  if (adscount_ == 0) {
    adscount_ = 1;
    withAds(this, "ShowAppLovin", [](AdsManager& ads) { ads.ShowAppLovin(); });
  } else {
    adscount_ = 0;
    withAds(this, "ShowChartBoost", [](AdsManager& ads) { ads.ShowChartBoost(); });
  }
}

void GameUIController::Resume() {
  if (eng::Prefs::getInt(Constants::soundPref) == 1) eng::AudioSystem::setListenerVolume(1);
  GamePausedDialogue->setActive(false);
  playButtonSound();
  eng::Time::setTimeScale(1);
}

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
  parkingMessage->color = parked ? eng::Color::rgba(0, 1, 0, 1) : eng::Color::rgba(1, 0, 0, 1);
}

void GameUIController::GameFailed() {
  // In free ride a mishap costs the ride under way, never the session.
  if (Constants::freeRide)
    if (FreeRideController* ride = FreeRideController::instance.get()) {
      ride->Lost(Constants::levelFailMessage.empty() ? "The ride is off." : Constants::levelFailMessage);
      return;
    }
  if (levelEnded_) return;  // the first ending of a level wins
  levelEnded_ = true;
  Constants::GameFailed = true;
  startRoutine(WaitForGameFailed());
  levelFailText->setText(Constants::levelFailMessage);
}

eng::Routine GameUIController::WaitForGameFailed() {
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
  recordTime();
  startRoutine(WaitForGameCompleted());
}

void GameUIController::recordTime() {
  const int seconds = static_cast<int>(std::ceil(eng::Time::time() - startedAt_));
  const std::string key = PrefKeys::bestTime(Constants::level);
  const bool known = eng::Prefs::hasKey(key);
  newRecord_ = known && seconds < eng::Prefs::getInt(key);
  if (!known || newRecord_) eng::Prefs::setInt(key, seconds);
}

eng::Routine GameUIController::WaitForGameCompleted() {
  withAds(this, "OrvidAnalytics_levelComplete",
          [](AdsManager& ads) { ads.OrvidAnalytics_levelComplete(Constants::level + 1); });
  co_await eng::wait(5);
  eng::AudioSystem::setListenerVolume(0);
  GameCompletedDialogue->setActive(true);
  if (Constants::level == eng::Prefs::getInt(Constants::LastLevelUnLock))
    addToPref(Constants::LastLevelUnLock, 1);
  addToPref(Constants::totalCoins, eng::Random::range(5000, 10000));
  withAds(this, "ShowOrvidAd", [](AdsManager& ads) { ads.ShowOrvidAd(); });
  addToPref(Constants::gamePlayTime, 1);
  if (eng::Prefs::getInt(Constants::gamePlayTime) % 2 == 1)
    withAds(this, "InAppReview", [](AdsManager& ads) { ads.InAppReview(); });
  eng::Time::setTimeScale(0);
}

void GameUIController::Home() {
  Constants::freeRide = false;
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
  if (Constants::level == 9) {
    eng::Time::setTimeScale(1);
    world().scenes().load("MainMenu");
    return;
  }
  Constants::level += 1;
  world().scenes().load(world().scenes().activeIndex());
}

void GameUIController::NotRate() {
  playButtonSound();
  rateUsDialogue->setActive(false);
}

void GameUIController::RateUs() {
  playButtonSound();
  eng::Prefs::setInt(Constants::rateGame, 1);
  rateUsDialogue->setActive(false);
  withAds(this, "RateUs", [](AdsManager& ads) { ads.RateUs(); });
}

void GameUIController::setAllSound(bool on) {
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
