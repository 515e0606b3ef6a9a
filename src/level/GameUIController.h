#pragma once
// GameUIController: the level's screens and the way a level ends. Shows the objective dialog at the
// start, pauses and resumes, opens and closes the big map, colours the parking message, mutes and unmutes
// the scene, and ends the level: a failure pays a little at once and shows its dialog after 0.5 s; a
// completion shows its dialog after 5 s, unlocks the next level when the highest one was played, pays the
// reward and may ask for a review. A level ends once: the first ending wins and later calls of
// GameFailed() or GameCompleted() do nothing. A completion also keeps the level's best time.
//
// Besides the lines the dialogs have always had, the failure and time-up dialogs say what happened (the
// cause the raiser gave, else the countdown when it ran out) and the completion dialog lists the level's
// fares, the reward and the time the level took. Those lines are optional scene fields: left unset,
// nothing more is written.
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
class UiText;
}  // namespace eng

namespace game {

// Why a level failed, as the failure dialog tells it.
enum class FailCause { Unknown, TimeUp, Pedestrian, Water, Fall };

// What the level's end knew about a failure, for its line in the dialog.
struct Failure {
  FailCause cause = FailCause::Unknown;
  float speedKmh = 0.0f;  // of the taxi, when it hit someone (0: not known)
  enum class Leg { None, ToPickUp, ToDropOff } leg = Leg::None;  // the job under way
};

class GameUIController : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> GamePausedDialogue;
  eng::Ref<eng::SceneObject> GameFailedDialogue;
  eng::Ref<eng::UiText> levelFailText;
  eng::Ref<eng::SceneObject> GameCompletedDialogue;
  eng::Ref<eng::SceneObject> objectiveDialogue;
  eng::Ref<eng::SceneObject> timeUpDialogue;
  eng::Asset<eng::AudioClip> buttonSound;
  eng::Ref<eng::AudioSource> audioSource;
  eng::Ref<eng::SceneObject> rateUsDialogue;
  eng::Ref<eng::SceneObject> panel;         // on-screen driving controls
  eng::Ref<eng::SceneObject> gameControls;  // hidden while the big map is open
  eng::Ref<eng::SceneObject> bigMapCam;
  eng::Ref<eng::SceneObject> cancelButton;
  eng::Ref<eng::UiText> parkingMessage;
  eng::Ref<eng::SceneObject> resetButton;
  eng::Ref<eng::SceneObject> timer;  // the countdown display
  eng::Ref<eng::UiText> cashText;
  eng::Ref<eng::SceneObject> phonecallDialogue;
  eng::Ref<eng::UiText> failCauseText;     // in the failure dialog: what happened
  eng::Ref<eng::UiText> timeUpCauseText;   // in the time-up dialog: what happened
  eng::Ref<eng::UiText> levelFiguresText;  // in the completion dialog: fares, reward, time
  // Per level, three limits in seconds for three, two and one star (see LevelRecords), in level order.
  std::vector<int> starSeconds;
  // The completion dialog's line with the stars, the time and "New record!"; optional.
  eng::Ref<eng::UiText> recordText;

  static inline eng::Ref<GameUIController> instance{"GameUIController.instance"};

  static void describe(eng::Type<GameUIController>& t);

  void start() override;
  void update() override;

  void GameFailed();
  // GameFailed() with the cause known to the raiser (a pedestrian, the water).
  void failLevel(Failure failure);
  void GameCompleted();
  // A drop-off paid `amount`: listed in the completion dialog.
  void fareCollected(int amount);
  void ParkingMessageShow(const std::string& msg);
  void ParkingMessageColor(bool parked);

  void ObjectiveOk();
  void GamePaused();
  void Resume();
  void Home();
  void Restart();
  void Next();
  void NotRate();
  void RateUs();
  void OpenBigMap();
  void CloseBigMap();
  void allSoundOn();
  void allSoundOff();
  void HeadShotFire();
  void MissedHeadShot() {}
  void AlertMessgaeShow();

  eng::Routine WaitForGameFailed();
  eng::Routine WaitForGameCompleted();
  eng::Routine waitForRemoveMsg();
  eng::Routine waitForMessgae();

  // Whether GameFailed() or GameCompleted() has started ending this level.
  bool levelEnded() const { return levelEnded_; }
  // Whether this level's completion beat the best time or the stars stored for it (LevelRecords); a
  // first completion sets them but is no record yet.
  bool newRecord() const { return newRecord_; }
  // The whole seconds the completed level took (0 until it is completed).
  int completionSeconds() const { return completionSeconds_; }
  int completionStars() const { return completionStars_; }
  int adscount() const { return adscount_; }
  const std::vector<int>& fares() const { return fares_; }

  // The failure dialog's line for a failure.
  static std::string describeFailure(const Failure& failure);
  // The completion dialog's lines: "Fares  $742 + $615 = $1357", "Reward  $7412", "Time  4:05".
  static std::string describeFigures(const std::vector<int>& fares, int reward, int seconds);

 private:
  void playButtonSound();
  void setAllSound(bool on);

  std::vector<eng::Ref<eng::AudioSource>> allAudioSources;
  void recordTime();

  int adscount_ = 0;
  bool levelEnded_ = false;
  bool newRecord_ = false;
  int completionSeconds_ = 0;
  int completionStars_ = 0;
  double startedAt_ = 0.0;
  std::vector<int> fares_;
};

}  // namespace game
