#pragma once
// GameModes: the mode screen that the level selection's Back() leads to. The game has one mode, city jobs,
// and choosing it returns to the menu scene, so this way back never leaves the player stuck.
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class GameModes : public eng::Component {
 public:
  eng::Asset<eng::AudioClip> buttonSound;  // played on this object's audio source, if it has one

  static void describe(eng::Type<GameModes>& t);

  // Loads the menu scene at once.
  void CityJobs();
};

}  // namespace game
