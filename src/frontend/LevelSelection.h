#pragma once
// LevelSelection: the row of level buttons. At start it locks every level, then unlocks levels 0 up to
// the stored "LastLevelUnLock" and preselects the highest unlocked one; a level button makes its level
// the selected one (Constants::level), play loads the level scene.
//
// levels and hover are parallel (one button and one highlight per level); each level button has a child
// "Lock", the padlock, which the scene shows and this component hides for unlocked levels. A stored value
// past the last level (every level completed) unlocks them all and preselects the last; a value below 0
// counts as 0. The stored value itself is never changed here beyond creating it.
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

class LevelSelection : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> loading;  // the loading overlay
  eng::Asset<eng::AudioClip> buttonSound;
  eng::Ref<eng::AudioSource> aud;  // taken from this object at start
  int lastunlock = 0;              // the stored "LastLevelUnLock" as read at start
  std::vector<eng::Ref<eng::SceneObject>> levels;
  std::vector<eng::Ref<eng::SceneObject>> hover;
  eng::Ref<eng::UiText> totalCashText;

  static void describe(eng::Type<LevelSelection>& t);

  void start() override;
  void update() override;  // cash text

  void LevelSelected(int lvl);
  void Play();  // loading overlay, then "GamePlay" 2.5 s later
  eng::Routine waitToLoadGamePlay();
  void Back();  // "ModeSelection" at once
  // Watches the selected level's best run (in the window; it ends this world's run to do so).
  void WatchBest();
  // Shown while the selected level has a best run to watch; optional.
  eng::Ref<eng::SceneObject> watchButton;

 private:
  // The highest unlocked level as far as the buttons go: the stored value kept within the row.
  int highestUnlocked(int stored) const;
  // Each tile's "Record" text: the stars and best time the level was completed in, if it was.
  void showRecords();
};

}  // namespace game
