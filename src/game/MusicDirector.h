#pragma once
// MusicDirector: chooses the music for the scene it is in and applies the player's volumes. One sits in
// each scene that has music of its own (the menus' and the level's).
//
// In the menus (`mode` "menu") it plays `menuTheme`; it plays on across scenes that ask for it too. In a
// level (`mode` "level") it plays the driving tracks in turn, each for kPassesPerTrack passes of its
// loop, starting with the one the level's number picks (or the one already playing, after a restart);
// it pauses with the pause dialog and ducks while the phone rings or shows the customer's message. When
// a result dialog shows, the driving music gives way to a sting, once: `levelFailed` after a failure or
// time-up, `newRecord` after a completion that beat the level's best time, else `levelComplete`. Then
// silence until the next scene.
//
// Every frame the music volume follows "musicVolume" and the sound setting ("soundPref" 0 silences it),
// and the effects volume follows "effectsVolume" (both 0 to 100, their defaults when not stored).
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/media/MusicTrack.h"

namespace eng {
template <class T>
class Type;
class MusicSystem;
}  // namespace eng

namespace game {

enum class MusicMode { Menu, Level };

class MusicDirector : public eng::Component {
 public:
  static constexpr int kPassesPerTrack = 2;
  static constexpr float kCrossfadeSeconds = 2.0f;
  static constexpr float kStingFadeSeconds = 0.3f;

  MusicMode mode = MusicMode::Menu;
  eng::Asset<eng::MusicTrack> menuTheme;
  std::vector<eng::Asset<eng::MusicTrack>> drivingTracks;
  eng::Asset<eng::MusicTrack> levelComplete, levelFailed, newRecord;

  static void describe(eng::Type<MusicDirector>& t);
  static void registerEnums();

  void start() override;
  void update() override;
  void onDisable() override;

  // The driving track playing now or next (an index into drivingTracks).
  int drivingIndex() const { return track_; }

  // The music volume (0..1) the stored settings give.
  float storedMusicVolume();
  float storedEffectsVolume();

 private:
  void applyVolumes(eng::MusicSystem& music);
  void level(eng::MusicSystem& music);

  int track_ = 0;
  bool sting_ = false;
};

}  // namespace game
