/*
 * Runs the phone call that leads to a job, from ring to confirmation. CallMakeFirst starts the
 * FirstCallMake routine, which slides the phone in, rings and freezes the taxi; YesCall then picks
 * a message and has ShowNextMessage type it out. NoAttend ends the call, and the flag yes decides
 * whether that means confirming or declining. The clip states, the text widget and mLength are
 * shared between these steps, so each step resets what the one before it left behind.
 */
#include "level/PhoneCallController.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/motion/ClipPlayer.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "level/FreeRideController.h"
#include "level/GameUIController.h"
#include "level/LevelController.h"
#include "level/PickandDropController.h"
#include "level/TimeManager.h"
#include "state/Constants.h"

namespace game {
namespace {

constexpr const char* kPhoneClip = "PhoneCallAnim";
constexpr const char* kNoClip = "NoButtonAnim";
constexpr const char* kContinueClip = "PlayButtonScaleAnim";

// Throws with the object's path instead of returning null, which is why callers use the result
// unchecked.
eng::ClipPlayer& clipsOf(eng::SceneObject& o) {
  auto* player = o.getComponent<eng::ClipPlayer>();
  if (!player) throw std::runtime_error(eng::str(o.path(), ": no ClipPlayer"));
  return *player;
}

// Runs a clip from its end back to its start.
void playBackwards(eng::ClipPlayer& player, std::string_view clip, bool asDefault) {
  eng::ClipState& s = player.state(clip);
  // A clip running at speed -1 has to begin at its end: one of 0.5 s starts at 0.5 and runs down
  // to 0. The speed stays in the clip state, so code that plays the clip forwards sets it back to
  // 1.
  s.time = s.length();
  s.speed = -1;
  if (asDefault) {
    player.play();
  } else {
    player.play(clip);
  }
}

// The message split into characters (UTF-8 sequences kept whole, so that a half-typed message never
// shows a broken character).
std::vector<std::string> charactersOf(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    // Continuation bytes have the form 10xxxxxx, so they give 0x80 under the mask 0xC0. For the
    // bytes C3 A9 21, n grows to 2 for the first character and stays 1 for the second. As n is at
    // least 1, the loop moves on even when the text is not valid UTF-8.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

void PhoneCallController::describe(eng::Type<PhoneCallController>& t) {
  t.field("callText", &PhoneCallController::callText);
  t.field("callAudioSource", &PhoneCallController::callAudioSource);
  t.field("ringTone", &PhoneCallController::ringTone);
  t.field("yesButton", &PhoneCallController::yesButton);
  t.field("noButton", &PhoneCallController::noButton);
  t.field("level1", &PhoneCallController::level1);
  t.field("level2", &PhoneCallController::level2);
  t.field("level3", &PhoneCallController::level3);
  t.field("level4", &PhoneCallController::level4);
  t.field("level5", &PhoneCallController::level5);
  t.field("level6", &PhoneCallController::level6);
  t.field("level7", &PhoneCallController::level7);
  t.field("level8", &PhoneCallController::level8);
  t.field("level9", &PhoneCallController::level9);
  t.field("level10", &PhoneCallController::level10);
  t.field("player", &PhoneCallController::player);
  t.op("CallMakeFirst", &PhoneCallController::CallMakeFirst);
  t.op("YesCall", &PhoneCallController::YesCall);
  t.op("NoAttend", &PhoneCallController::NoAttend);
}

void PhoneCallController::start() {
  instance = this;
  anim = getComponent<eng::ClipPlayer>();
  callCounter_ = 0;
}

void PhoneCallController::CallMakeFirst() {
  startRoutine(FirstCallMake(kRinging, kFirstRingDelay));
}

void PhoneCallController::freezeTaxi(bool frozen) {
  // Looked up once and then kept. The frozen state is a plain switch, not a count, so one call
  // with false releases the taxi however often it was frozen.
  if (!player) {
    if (auto* taxi = world().findFirst<PickandDropController>()) player = &taxi->object();
  }
  eng::SceneObject& taxi = *player;
  if (auto* body = taxi.getComponent<eng::RigidBody>()) body->setKinematic(frozen);
  if (auto* vehicle = taxi.getComponent<eng::VehicleController>()) vehicle->setPlayerControl(!frozen);
  GameUIController::instance->panel->setActive(!frozen);
}

eng::Routine PhoneCallController::FirstCallMake(std::string cText, float t) {
  // YesCall hides the yes button, so both are switched on again for the new call. With a delay of
  // 10 the phone slides in at 10 s, and the ring and the freeze follow at about 10.2 s; until then
  // the taxi can still be driven.
  noButton->setActive(true);
  yesButton->setActive(true);
  co_await eng::wait(static_cast<double>(t));
  eng::ClipState& slide = anim->state(kPhoneClip);
  // hidePhone leaves this clip at speed -1, which would play the slide the wrong way.
  slide.speed = 1;
  anim->play();
  callText->setText(cText);
  co_await eng::wait(0.2);
  callAudioSource->setClip(ringTone);
  callAudioSource->play();
  freezeTaxi(true);
}

const std::vector<std::string>& PhoneCallController::messagesOfLevel() const {
  // Constants::level counts from 0, so level 0 reads level1; with the clamp, -1 also reads level1
  // and 12 reads level10.
  const std::vector<std::string>* lists[] = {&level1, &level2, &level3, &level4, &level5,
                                             &level6, &level7, &level8, &level9, &level10};
  // A level index outside the ten lists uses the nearest one.
  int index = std::clamp(Constants::level, 0, 9);
  return *lists[index];
}

const std::string& PhoneCallController::nextMessage() const {
  // Without a FreeRideController instance, free ride falls through to the level lists.
  if (Constants::freeRide)
    if (FreeRideController* ride = FreeRideController::instance.get()) return ride->message();
  const std::vector<std::string>& list = messagesOfLevel();
  if (list.empty()) return kGenericMessage;
  size_t k = static_cast<size_t>(callCounter_);
  // With three messages, counters 0, 1 and 2 pick their own entry and counter 4 gets the third
  // again.
  return k < list.size() ? list[k] : list.back();
}

bool PhoneCallController::onCall() const {
  // The ring stops when the call is answered, so yes covers the time from then on. A missing audio
  // source counts as silent.
  const eng::AudioSource* ring = callAudioSource.get();
  return yes || (ring && ring->isPlaying());
}

void PhoneCallController::YesCall() {
  // Locked until ShowNextMessage has typed the whole text, so the job cannot be confirmed halfway
  // through the message.
  if (auto* button = noButton->getComponent<eng::UiButton>()) button->setInteractable(false);
  callText->setText("");
  mLength = 0;
  m = "";
  yes = true;
  yesButton->setActive(false);
  eng::ClipPlayer& noClips = clipsOf(*noButton);
  noClips.state(kNoClip).speed = 1;
  noClips.play(kNoClip);
  callAudioSource->stop();
  // Read before callCounter_ goes up, so the first answered call gets entry 0. A declined call
  // never gets here and leaves the counter as it is.
  std::string message = nextMessage();
  startRoutine(ShowNextMessage(std::move(message)));
  callCounter_ += 1;
}

// cText is taken by value because the routine outlives the YesCall that started it; a reference to
// that caller's string would dangle after the first wait.
eng::Routine PhoneCallController::ShowNextMessage(std::string cText) {
  const std::vector<std::string> characters = charactersOf(cText);
  // mLength counts whole characters, not bytes, and must be 0 on entry, as YesCall sets it.
  while (mLength < static_cast<int>(characters.size())) {
    co_await eng::wait(0.01);
    m = characters[static_cast<size_t>(mLength)];
    callText->setText(callText->text + m);
    mLength += 1;
  }
  freezeTaxi(false);
  eng::ClipPlayer& noClips = clipsOf(*noButton);
  if (auto* button = noButton->getComponent<eng::UiButton>()) button->setInteractable(true);
  noClips.state(kContinueClip).speed = 1;
  noClips.play(kContinueClip);
}

void PhoneCallController::hidePhone() {
  playBackwards(*anim, kPhoneClip, true);
}

void PhoneCallController::NoAttend() {
  // The same button declines a ringing call and confirms an answered one. Clearing yes afterwards
  // gives it back its declining role for the next call.
  if (yes) {
    eng::Time::setTimeScale(1);
    hidePhone();
    playBackwards(clipsOf(*noButton), kNoClip, false);
    yes = false;
    LevelController::instance->ActivePickAndDropPositions();
    if (!Constants::freeRide) {  // free ride runs no countdown
      GameUIController::instance->timer->setActive(true);
      TimeManager::instance->ResetTime();
    }
  } else {
    hidePhone();
    startRoutine(FirstCallMake(kRinging, kRingAgainDelay));
    // Stops the present ring only: the routine started above waits 20 s before it plays the tone
    // again.
    callAudioSource->stop();
  }
  // Needed after a decline, where the taxi is still frozen from the ring; after a confirmed call
  // ShowNextMessage has already freed it.
  freezeTaxi(false);
}

}  // namespace game
