#pragma once
// CitySounds: what the city sounds like where the listener is. It decides what plays; the engine places
// each sound in space from the listener and the window mixes it.
//
// - Passing cars: the `carVoices` city cars nearest the listener within `carReach` each get a loop of
//   `carClip` that follows the car, higher and louder the faster it goes (idling low and quiet).
// - Horns: a city car held up by the taxi (the taxi stands within `blockLength` metres ahead of it and
//   it has stopped) honks `hornClip` once it has waited `honkAfter` seconds, then not again for
//   `honkCooldown` seconds (HonkRule).
// - Crowds: with at least two pedestrians within `crowdRadius` of the listener, `chatterClip` plays
//   among them, louder the more there are; `footstepsClip` among those walking.
// - Parts of town: one loop per clip of the AmbienceArea children, from the nearest such area.
// - Rain on the roof: `rainClip`, not placed, at the `rain` level (0 none .. 1 a downpour): a downpour
//   when the level is played in the rain (LevelAtmosphere), or whatever setRain() sets.
//
// Everything goes through audio sources of its own (child objects made at start), so the effects volume
// and the sound toggle apply to it as to every sound. Cars are city cars: objects tagged "car" with a
// body and a path mover or a navigation agent; pedestrians carry a CivlianController. Both are gathered
// once at start; the taxi is the enabled vehicle tagged "Taxi".
#include <vector>

#include <glm/glm.hpp>

#include "city/HonkRule.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"

namespace eng {
template <class T>
class Type;
class AudioSource;
class SceneObject;
}  // namespace eng

namespace game {

class AmbienceArea;

class CitySounds : public eng::Component {
 public:
  static inline eng::Ref<CitySounds> instance{"CitySounds.instance"};  // the level's, once it woke

  eng::Asset<eng::AudioClip> carClip;
  eng::Asset<eng::AudioClip> hornClip;
  eng::Asset<eng::AudioClip> chatterClip;
  eng::Asset<eng::AudioClip> footstepsClip;
  eng::Asset<eng::AudioClip> rainClip;
  int carVoices = 4;
  float carReach = 45.0f;
  float carVolume = 0.6f;
  float hornVolume = 0.8f;
  float blockLength = 9.0f;
  float honkAfter = 3.0f;
  float honkCooldown = 10.0f;
  float crowdRadius = 20.0f;
  float crowdVolume = 0.5f;
  float rainVolume = 0.7f;
  float rain = 0.0f;

  static void describe(eng::Type<CitySounds>& t);

  // How a car moving at `speed` m/s is heard: its loop's playback rate and its volume (before carVolume).
  static float carPitch(float speed);
  static float carLevel(float speed);
  // Whether a car at `carPos` facing `carForward` (level, unit length) is held up by a taxi at `taxiPos`:
  // the taxi is ahead of it within `length` metres and not more than a lane's half width to either side.
  static bool blocks(glm::vec3 carPos, glm::vec3 carForward, glm::vec3 taxiPos, float length);

  void setRain(float level);  // clamped to 0..1

  // For tests and the window: the sources this component plays through.
  eng::AudioSource* carSource(int i) const;
  eng::AudioSource* hornSource() const;
  eng::AudioSource* chatterSource() const;
  eng::AudioSource* footstepsSource() const;
  eng::AudioSource* rainSource() const;
  eng::AudioSource* ambienceSource(const std::string& clipName) const;
  // The city car the i-th car voice follows (null: none).
  eng::SceneObject* carHeard(int i) const;

  void wake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  struct Car {
    eng::Ref<eng::SceneObject> object;
    glm::vec3 last{0.0f};
    float speed = 0.0f;
    HonkRule honk;
  };
  struct Ambience {
    eng::Asset<eng::AudioClip> clip;
    std::vector<eng::Ref<AmbienceArea>> areas;
    eng::Ref<eng::AudioSource> source;
  };
  eng::AudioSource& makeSource(const char* name, const eng::Asset<eng::AudioClip>& clip, bool loop,
                               bool spatial);
  void updateCars(glm::vec3 ears, float dt);
  void updateHorns(float dt);
  void updateCrowd(glm::vec3 ears);
  void updateAmbience(glm::vec3 ears);
  void updateRain();
  static void keepPlaying(eng::AudioSource& s, bool on);

  std::vector<Car> cars_;
  std::vector<eng::Ref<eng::SceneObject>> walkers_;
  std::vector<glm::vec3> walkerLast_;
  std::vector<eng::Ref<eng::AudioSource>> carSources_;
  std::vector<int> carOf_;  // per car voice: index into cars_, -1 for none
  std::vector<Ambience> ambience_;
  eng::Ref<eng::AudioSource> horn_, chatter_, footsteps_, rain_;
  eng::Ref<eng::SceneObject> taxi_;
  int taxiLookIn_ = 0;
  std::vector<int> nearest_;  // scratch
};

}  // namespace game
