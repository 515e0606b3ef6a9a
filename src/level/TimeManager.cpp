/*
 * Counts a float timer down by the frame time and derives from it the whole minutes and seconds
 * that drive both the display and the time-up test. The two flags in Constants are static and
 * outlive a scene, so start clears them; while either is set, update leaves the timer alone.
 */
#include "level/TimeManager.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/platform/Random.h"
#include "engine/ui/UiText.h"
#include "level/GameUIController.h"
#include "state/Constants.h"

namespace game {

void TimeManager::describe(eng::Type<TimeManager>& t) {
  t.field("timer", &TimeManager::timer);
  t.field("minutes", &TimeManager::minutes);
  t.field("seconds", &TimeManager::seconds);
  t.field("timerText", &TimeManager::timerText);
  t.op("ResetTime", &TimeManager::ResetTime);
}

void TimeManager::wake() {
  instance = this;
}

void TimeManager::start() {
  timer = eng::Random::range(kShortest, kLongest);
  int whole = static_cast<int>(timer);
  minutes = whole / 60;
  seconds = whole % 60;
  Constants::GameFailed = false;
  Constants::timeUp = false;
}

void TimeManager::ResetTime() {
  timer = eng::Random::range(kShortest, kLongest);
}

void TimeManager::update() {
  if (!Constants::GameFailed && !Constants::timeUp) {
    float t = timer - eng::Time::deltaTime();
    timer = t;
    int whole = static_cast<int>(t);  // truncation toward zero; % keeps the dividend's sign
    minutes = whole / 60;
    seconds = whole % 60;
  }
  // Whole seconds are tested, so 0.9 s left already counts as time-up. The flag is set before the
  // call, so the level is failed once.
  if (!Constants::timeUp && minutes == 0 && seconds == 0) {
    Constants::timeUp = true;
    GameUIController::instance->GameFailed();
  }
  timerText->setText(eng::str(eng::zeroPad(minutes, 2), " : ", eng::zeroPad(seconds, 2)));
}

}  // namespace game
