#pragma once
// CivlianController: a pedestrian that the taxi can run over. Any collider entering the pedestrian's
// trigger volume is written to the log; the taxi doing it at 4 km/h or more kills the pedestrian (death
// sound, "Dead" animation, its path mover stopped) and fails the level with "You hit the civilian...".
// A walking pedestrian (padestrain) starts its "Walk" animation; its path mover carries it, run by the
// activity zone it belongs to.
//
// Each qualifying entry runs the whole sequence again (a taxi has several colliders); the level's screens
// make sure a level ends only once.
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"

namespace eng {
template <class T>
class Type;
class Animator;
class AudioSource;
}  // namespace eng

namespace game {

class CivlianController : public eng::Component {
 public:
  eng::Asset<eng::AudioClip> deathSound;
  bool padestrain = false;  // walks along its path

  static void describe(eng::Type<CivlianController>& t);

  void start() override;
  void onTriggerEnter(eng::Collider& other) override;

  void Dead();

 private:
  eng::Ref<eng::Animator> anim{"anim"};
  eng::Ref<eng::AudioSource> audioSource{"audioSource"};
  float hitSpeedKmh_ = 0.0f;  // the taxi's speed when it hit, for the failure dialog
};

}  // namespace game
