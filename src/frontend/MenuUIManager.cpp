/*
 * Handles the main menu's buttons by switching panels on and off, playing the click sound and
 * passing ad, rating and privacy requests to AdsManager. The handlers are published as operations
 * in describe() and keep no state of their own: the active flags of the panels are the state.
 * start() must run first, since it finds the audio source that click() uses. The way into a level
 * goes through PlayLevelSelection and its loading routine.
 */
#include "frontend/MenuUIManager.h"

#include "frontend/SettingsMenu.h"

#include "ads/AdsManager.h"
#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/scene/SceneManager.h"

namespace game {

void MenuUIManager::describe(eng::Type<MenuUIManager>& t) {
  t.field("mainMenuBg", &MenuUIManager::mainMenuBg);
  t.field("robotSelectionBg", &MenuUIManager::robotSelectionBg);
  t.field("robotSelectionBgFireButton", &MenuUIManager::robotSelectionBgFireButton);
  t.field("levelSelectionBg", &MenuUIManager::levelSelectionBg);
  t.field("loading", &MenuUIManager::loading);
  t.field("exitPanel", &MenuUIManager::exitPanel);
  t.field("buttonSound", &MenuUIManager::buttonSound);
  t.field("aud", &MenuUIManager::aud);
  t.field("privacyPolicySettingDialogue", &MenuUIManager::privacyPolicySettingDialogue);
  t.field("GDPRSettingDialogue", &MenuUIManager::GDPRSettingDialogue);
  t.op("PlayMainMenu", &MenuUIManager::PlayMainMenu);
  t.op("BackRobotSelection", &MenuUIManager::BackRobotSelection);
  t.op("PlayRobotSelection", &MenuUIManager::PlayRobotSelection);
  t.op("BackLevelSelection", &MenuUIManager::BackLevelSelection);
  t.op("PlayLevelSelection", &MenuUIManager::PlayLevelSelection);
  t.routine("loadLevel", &MenuUIManager::loadLevel);
  t.op("Exit", &MenuUIManager::Exit);
  t.op("Yes", &MenuUIManager::Yes);
  t.op("No", &MenuUIManager::No);
  t.op("RateUs", &MenuUIManager::RateUs);
  t.op("MoreApps", &MenuUIManager::MoreApps);
  t.op("openprivacy", &MenuUIManager::openprivacy);
  t.op("OpenPrivacyPolicySetting", &MenuUIManager::OpenPrivacyPolicySetting);
  t.op("NoPrivacySetting", &MenuUIManager::NoPrivacySetting);
  t.op("YesPrivacySetting", &MenuUIManager::YesPrivacySetting);
  t.op("playAnimation", &MenuUIManager::playAnimation);
}

void MenuUIManager::start() {
  aud = getComponent<eng::AudioSource>();
  // Closed at start whatever the scene has set; Escape or Exit() opens it.
  exitPanel->setActive(false);
  AdsManager::instance().ShowBanner(0.5f);
}

void MenuUIManager::update() {
  // The key only opens the dialog: a second press leaves it open and never changes screen.
  // The settings screen closes on it instead.
  if (eng::Input::getKeyDown(eng::Key::Escape) && !SettingsMenu::holdsBack()) exitPanel->setActive(true);
}

// Shared by the button handlers. It uses aud without a check, so this object needs an audio
// source.
void MenuUIManager::click() {
  aud->playOneShot(buttonSound);
}

void MenuUIManager::PlayMainMenu() {
  click();
  robotSelectionBgFireButton->setActive(true);
}

void MenuUIManager::BackRobotSelection() {
  click();
  robotSelectionBgFireButton->setActive(false);
}

// Closes the panel that PlayMainMenu opened, then asks for an interstitial. BackLevelSelection
// opens the same panel again, which undoes this step.
void MenuUIManager::PlayRobotSelection() {
  click();
  robotSelectionBgFireButton->setActive(false);
  AdsManager::instance().ShowInterstitial_Admob();
}

void MenuUIManager::BackLevelSelection() {
  click();
  robotSelectionBgFireButton->setActive(true);
}

// The overlay goes up before the routine starts, so it is on show during the wait.
void MenuUIManager::PlayLevelSelection() {
  click();
  loading->setActive(true);
  startRoutine(loadLevel());
}

// The two waits add up to 0.8 seconds before the scene changes.
eng::Routine MenuUIManager::loadLevel() {
  co_await eng::wait(0.5);
  co_await eng::wait(0.3);
  world().scenes().load("GamePlay");
}

// Opens the same dialog as the Escape key, but also asks for an ad and plays no click sound.
void MenuUIManager::Exit() {
  exitPanel->setActive(true);
  AdsManager::instance().ShowAppLovin();
}

void MenuUIManager::Yes() {
  click();
  eng::Application::Quit();
}

// Closes the dialog whichever way it was opened, by Exit() or by Escape.
void MenuUIManager::No() {
  click();
  exitPanel->setActive(false);
}

void MenuUIManager::RateUs() {
  click();
  AdsManager::instance().RateUs();
}

void MenuUIManager::MoreApps() {
  click();
  AdsManager::instance().MoreApps();
}

void MenuUIManager::openprivacy() {
  click();
  AdsManager::instance().PrivacyPolicy();
}

// Does the same as openprivacy; both names are registered as operations, so bindings may use
// either.
void MenuUIManager::OpenPrivacyPolicySetting() {
  click();
  AdsManager::instance().PrivacyPolicy();
}

// Refusing ends the exchange here and passes false on. Agreeing, below, reports nothing yet and
// leads to a second dialogue.
void MenuUIManager::NoPrivacySetting() {
  click();
  privacyPolicySettingDialogue->setActive(false);
  AdsManager::instance().SetGDPRActivation(false);
}

void MenuUIManager::YesPrivacySetting() {
  click();
  privacyPolicySettingDialogue->setActive(false);
  GDPRSettingDialogue->setActive(true);
}

// Plays the click sound and nothing more, despite its name.
void MenuUIManager::playAnimation() {
  click();
}

}  // namespace game
