#pragma once
// PhoneCallController: the customer calls that start each pick-up job. The phone slides in and rings
// (the taxi freezes while it rings); answering types the customer's message into the phone one character
// per frame and frees the taxi when it is complete; confirming starts the job (the next pick-up point and
// a fresh countdown). A declined call rings again 20 s later with the same message.
//
// Messages come per level (level1 ... level10), one per answered call. A list shorter than the level's
// jobs repeats its last message; an empty list gets a generic one. Free ride's calls bring their own
// messages, and confirming one starts no countdown.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"

namespace eng {
template <class T>
class Type;
class AudioSource;
class ClipPlayer;
class UiText;
}  // namespace eng

namespace game {

class PhoneCallController : public eng::Component {
 public:
  eng::Ref<eng::UiText> callText;
  eng::Ref<eng::AudioSource> callAudioSource;
  eng::Asset<eng::AudioClip> ringTone;
  eng::Ref<eng::SceneObject> yesButton;
  eng::Ref<eng::SceneObject> noButton;  // decline, then continue; holds its own clip player
  std::vector<std::string> level1, level2, level3, level4, level5, level6, level7, level8, level9, level10;
  eng::Ref<eng::SceneObject> player;  // the taxi; found on the first ring when not set

  static inline eng::Ref<PhoneCallController> instance{"PhoneCallController.instance"};

  static inline const std::string kRinging = "Phone Call Ringing...";
  static inline const std::string kGenericMessage =
      "Hello? I need a cab. I'm waiting at the stop, please hurry!";
  static constexpr float kFirstRingDelay = 10.0f;
  static constexpr float kRingAgainDelay = 20.0f;

  static void describe(eng::Type<PhoneCallController>& t);

  void start() override;

  void CallMakeFirst();
  void YesCall();
  void NoAttend();

  eng::Routine FirstCallMake(std::string cText, float t);
  eng::Routine ShowNextMessage(std::string cText);

  // The message the next answered call types, after the rules for short and empty lists.
  const std::string& nextMessage() const;
  int callCounter() const { return callCounter_; }
  bool answered() const { return yes; }
  // The phone rings, or the customer's message is on it (from answering until the job is confirmed).
  bool onCall() const;

 private:
  const std::vector<std::string>& messagesOfLevel() const;
  void freezeTaxi(bool frozen);
  void hidePhone();

  eng::Ref<eng::ClipPlayer> anim{"PhoneCallController.anim"};
  bool yes = false;
  std::string m;
  int mLength = 0;
  int callCounter_ = 0;
};

}  // namespace game
