/*
 * Plays the button sound and then asks for the menu scene, so a missing audio source costs the
 * sound but not the way back.
 */
#include "frontend/GameModes.h"

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/scene/SceneManager.h"

namespace game {

void GameModes::describe(eng::Type<GameModes>& t) {
  t.field("buttonSound", &GameModes::buttonSound);
  t.op("CityJobs", &GameModes::CityJobs);
}

void GameModes::CityJobs() {
  if (auto* aud = getComponent<eng::AudioSource>()) aud->playOneShot(buttonSound);
  world().scenes().load("MainMenu");
}

}  // namespace game
