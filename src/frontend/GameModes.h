#pragma once
// GameModes: the mode screen that the level selection's Back() (its Modes button) leads to. City jobs
// returns to the menu scene (so this way back never leaves the player stuck); free ride plays the level
// scene as the open city with calls one after another, from the start of the first level, with the taxi
// chosen in the garage. Shows free ride's running totals on `freeRideTotals`.
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"

namespace eng {
template <class T>
class Type;
class UiText;
}  // namespace eng

namespace game {

class GameModes : public eng::Component {
 public:
  eng::Asset<eng::AudioClip> buttonSound;  // played on this object's audio source, if it has one
  eng::Ref<eng::UiText> freeRideTotals;

  static void describe(eng::Type<GameModes>& t);

  void start() override;

  // Loads the menu scene at once.
  void CityJobs();
  // Loads the level scene in free ride.
  void FreeRide();
};

}  // namespace game
