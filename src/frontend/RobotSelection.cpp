/*
 * Drives the garage screen where the player browses, buys and picks a taxi. The index counter is
 * the centre of it: a step to the next or previous taxi moves it, copies it to
 * Constants::selectedTaxi, then refreshes the buttons, the stat bars and the visible model from
 * it. Cash and ownership are read from the preference store when needed, so a purchase only writes
 * there and the texts follow in update. The bars are filled by routines that run on over later
 * frames.
 */
#include "frontend/RobotSelection.h"

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/motion/ClipPlayer.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "state/Constants.h"

namespace game {

namespace {
// The speed and time set on this clip's state only matter if play(), which is given no name,
// starts this same clip.
constexpr const char* kCameraClip = "RobotViewAnim";
}

// speed, power and torque are the bars; the same names with a trailing underscore are the lists of
// target values, one per taxi.
void RobotSelection::describe(eng::Type<RobotSelection>& t) {
  t.field("Taxis", &RobotSelection::Taxis);
  t.field("TaxiPrices", &RobotSelection::TaxiPrices);
  t.field("counter", &RobotSelection::counter);
  t.field("cameraAnim", &RobotSelection::cameraAnim);
  t.field("playButton", &RobotSelection::playButton);
  t.field("buyButton", &RobotSelection::buyButton);
  t.field("totalCashText", &RobotSelection::totalCashText);
  t.field("priceText", &RobotSelection::priceText);
  t.field("power", &RobotSelection::power);
  t.field("torque", &RobotSelection::torque);
  t.field("speed", &RobotSelection::speed);
  t.field("speed_", &RobotSelection::speed_);
  t.field("power_", &RobotSelection::power_);
  t.field("torque_", &RobotSelection::torque_);
  t.op("NextRobot", &RobotSelection::NextRobot);
  t.op("PrevRobot", &RobotSelection::PrevRobot);
  t.op("Buy", &RobotSelection::Buy);
  t.op("Play", &RobotSelection::Play);
  t.op("FireCheckDown", &RobotSelection::FireCheckDown);
  t.op("FireCheckUp", &RobotSelection::FireCheckUp);
  t.op("stats", &RobotSelection::stats);
  t.routine("speed_Slide1", &RobotSelection::speed_Slide1);
  t.routine("power_Slide1", &RobotSelection::power_Slide1);
  t.routine("torqued_Slide1", &RobotSelection::torqued_Slide1);
}

void RobotSelection::start() {
  hideTaxis();
  stats(counter);
  Taxis.at(counter)->setActive(true);
  Constants::selectedTaxi = counter;
  // The first run is told by "selectedTaxi0" alone; it also wipes whatever cash was stored before.
  if (!eng::Prefs::hasKey(Constants::selectedTaxi0)) {
    eng::Prefs::setInt(Constants::totalCoins, 0);
    eng::Log::info("pref set");
    // Marks taxi 0 as owned and, by creating the key, keeps this block from running on later
    // starts.
    eng::Prefs::setInt(Constants::selectedTaxi0, 1);
    eng::Prefs::setInt(Constants::selectedTaxi1, 0);
    eng::Prefs::setInt(Constants::selectedTaxi2, 0);
  }
}

void RobotSelection::update() {
  // Read afresh on each update, so the cash taken by Buy shows without Buy touching the text.
  totalCashText->setText(std::to_string(eng::Prefs::getInt(Constants::totalCoins)));
  priceText->setText(eng::str(TaxiPrices.at(Constants::selectedTaxi), "$"));
}

void RobotSelection::hideTaxis() {
  for (auto& taxi : Taxis) taxi->setActive(false);
}

void RobotSelection::showOwnership() {
  bool owned = eng::Prefs::getInt(PrefKeys::ownedTaxi(counter)) == 1;
  playButton->setActive(owned);
  buyButton->setActive(!owned);
}

void RobotSelection::NextRobot() {
  hideTaxis();
  // The size is made an int before 1 is taken off, so an empty list gives -1 and not a huge
  // unsigned number.
  int last = static_cast<int>(Taxis.size()) - 1;
  // With three taxis the index runs 0, 1, 2 and back to 0. It must change before showOwnership and
  // stats, which work from the new index.
  counter = counter < last ? counter + 1 : 0;
  Constants::selectedTaxi = counter;
  showOwnership();
  stats(counter);
  Taxis.at(counter)->setActive(true);
}

void RobotSelection::PrevRobot() {
  hideTaxis();
  int last = static_cast<int>(Taxis.size()) - 1;
  // The ring in the other direction: with three taxis, 0 goes to 2.
  counter = counter > 0 ? counter - 1 : last;
  Constants::selectedTaxi = counter;
  std::string key = PrefKeys::ownedTaxi(counter);
  eng::Log::info(std::to_string(counter));
  eng::Log::info(eng::str(eng::Prefs::getInt(key), "   :   ", key));
  showOwnership();
  stats(counter);
  Taxis.at(counter)->setActive(true);
}

void RobotSelection::Buy() {
  // The price is looked up by Constants::selectedTaxi and the ownership key by counter; start,
  // NextRobot and PrevRobot set the two together, so they mean the same taxi.
  int price = TaxiPrices.at(Constants::selectedTaxi);
  // Cash equal to the price is enough: 500 in hand buys a taxi for 500 and leaves 0.
  if (eng::Prefs::getInt(Constants::totalCoins) < price) return;
  std::string key = PrefKeys::ownedTaxi(counter);
  eng::Log::info(eng::str(Constants::selectedTaxi, "    :    ", key));
  eng::Prefs::setInt(key, 1);
  eng::Prefs::setInt(Constants::totalCoins, eng::Prefs::getInt(Constants::totalCoins) - price);
  playButton->setActive(true);
  buyButton->setActive(false);
}

void RobotSelection::Play() {
  world().scenes().load("GamePlay");
}

void RobotSelection::FireCheckDown() {
  // Set each time, because FireCheckUp leaves the state running at -1.
  cameraAnim->state(kCameraClip).speed = 1.0f;
  cameraAnim->play();
}

void RobotSelection::FireCheckUp() {
  eng::ClipState& s = cameraAnim->state(kCameraClip);
  s.speed = -1.0f;
  // Backward play has to begin at the end; from time 0 there would be nothing left to run through.
  s.time = s.length();
  cameraAnim->play();
}

void RobotSelection::stats(int i) {
  // Earlier fills are left to run out; the bar ends on whichever finishes last.
  startRoutine(speed_Slide1(i));
  startRoutine(power_Slide1(i));
  startRoutine(torqued_Slide1(i));
}

eng::Routine RobotSelection::speed_Slide1(int j) {
  // This is a plain function that hands back the routine made by fill, so an index outside the
  // list throws here, at the call, before any waiting starts.
  return fill(speed, speed_.at(j));
}

eng::Routine RobotSelection::power_Slide1(int j) {
  return fill(power, power_.at(j));
}

eng::Routine RobotSelection::torqued_Slide1(int j) {
  return fill(torque, torque_.at(j));
}

// bar is taken by value so that the routine keeps its own reference across the waits.
eng::Routine RobotSelection::fill(eng::Ref<eng::UiSlider> bar, float target) {
  co_await eng::wait(0.01);
  float v = 0.0f;
  // For a target of 0.12 the bar is set to 0, 0.05 and 0.10, then the loop ends. A target of 0 or
  // less never enters the loop and leaves the bar as it was.
  while (v < target) {
    bar->setValue(v);
    co_await eng::wait(0.01);
    v += 0.05f;
  }
}

}  // namespace game
