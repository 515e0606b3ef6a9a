/*
 * Decides the music afresh each frame instead of reacting to events. update() applies the stored
 * volumes, then requests the menu theme or hands over to level(), which polls the level's
 * controllers for pause, call and result dialogs. start() has to run first, because it sets the
 * track index and clears the sting flag that level() works from.
 */
#include "game/MusicDirector.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/MusicSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "level/GameUIController.h"
#include "level/PhoneCallController.h"
#include "state/Constants.h"
#include "state/GameSettings.h"

namespace game {
namespace {

bool visible(const eng::Ref<eng::SceneObject>& o) {
  const eng::SceneObject* p = o.get();
  return p && p->activeInHierarchy();
}

}  // namespace

void MusicDirector::describe(eng::Type<MusicDirector>& t) {
  t.field("mode", &MusicDirector::mode);
  t.field("menuTheme", &MusicDirector::menuTheme);
  t.field("drivingTracks", &MusicDirector::drivingTracks);
  t.field("levelComplete", &MusicDirector::levelComplete);
  t.field("levelFailed", &MusicDirector::levelFailed);
  t.field("newRecord", &MusicDirector::newRecord);
}

void MusicDirector::registerEnums() {
  eng::registerEnum<MusicMode>({{"menu", MusicMode::Menu}, {"level", MusicMode::Level}});
}

float MusicDirector::storedMusicVolume() {
  const eng::PreferenceStore& store = world().prefs();
  // The sound setting stores 1 or 0; before it has run once, sound is on.
  const bool on = !store.hasKey(Constants::soundPref) || store.getInt(Constants::soundPref) != 0;
  return on ? GameSettings::gain(store, GameSettings::musicVolume) : 0.0f;
}

// Unlike the music volume, this ignores the sound switch, which SoundSetting applies through the
// listener volume.
float MusicDirector::storedEffectsVolume() {
  return GameSettings::gain(world().prefs(), GameSettings::effectsVolume);
}

void MusicDirector::start() {
  sting_ = false;
  track_ = 0;
  if (drivingTracks.empty()) return;
  // The clamp keeps a negative level from giving a negative index. With 3 tracks, level 7 starts
  // on index 1.
  track_ = std::clamp(Constants::level, 0, 1000) % static_cast<int>(drivingTracks.size());
  // A restarted level goes on with the track that plays.
  const auto& playing = world().system<eng::MusicSystem>().current();
  for (size_t i = 0; i < drivingTracks.size(); ++i)
    if (playing && drivingTracks[i] == playing) track_ = static_cast<int>(i);
}

void MusicDirector::applyVolumes(eng::MusicSystem& music) {
  music.setVolume(storedMusicVolume());
  world().system<eng::AudioSystem>().setEffectsVolume(storedEffectsVolume());
}

void MusicDirector::update() {
  eng::MusicSystem& music = world().system<eng::MusicSystem>();
  applyVolumes(music);
  if (mode == MusicMode::Level) {
    level(music);
    return;
  }
  music.setPaused(false);
  music.setDucked(false);
  if (menuTheme) music.play(menuTheme, kCrossfadeSeconds / 2);
}

void MusicDirector::level(eng::MusicSystem& music) {
  GameUIController* ui = GameUIController::instance.get();
  PhoneCallController* phone = PhoneCallController::instance.get();
  music.setPaused(ui && visible(ui->GamePausedDialogue));
  music.setDucked(phone && phone->onCall());
  if (ui && ui->levelEnded()) {
    // A level can have ended before its dialog is visible; until then the driving tracks carry on.
    const bool shown =
        visible(ui->GameFailedDialogue) || visible(ui->timeUpDialogue) || visible(ui->GameCompletedDialogue);
    if (shown && !sting_) {
      sting_ = true;
      // Failure is tested first, so a record counts only for a completed level. An unset sting
      // fades the music out instead.
      const auto& sting = Constants::GameFailed ? levelFailed : ui->newRecord() ? newRecord : levelComplete;
      if (sting)
        music.play(sting, kStingFadeSeconds);
      else
        music.stop(kStingFadeSeconds);
    }
    if (sting_) return;
  }
  // Once a sting has been triggered, the driving tracks stay off until start() clears the flag.
  if (sting_ || drivingTracks.empty()) return;
  const auto& wanted = drivingTracks[static_cast<size_t>(track_)];
  // After two passes the index moves on and wraps, so with 3 tracks 2 goes to 0. `wanted` still
  // names the old track, hence the fresh lookup in the play() call below. Checking coming() as
  // well avoids requesting a track again while it is on its way in.
  if (music.current() == wanted && music.loopsPlayed() >= kPassesPerTrack) {
    track_ = (track_ + 1) % static_cast<int>(drivingTracks.size());
  } else if (music.current() == wanted || music.coming() == wanted) {
    return;
  }
  music.play(drivingTracks[static_cast<size_t>(track_)], kCrossfadeSeconds);
}

void MusicDirector::onDisable() {
  // Whatever this scene paused or ducked, the next scene's music starts clear.
  if (eng::MusicSystem* music = world().findSystem<eng::MusicSystem>()) {
    music->setPaused(false);
    music->setDucked(false);
  }
}

}  // namespace game
