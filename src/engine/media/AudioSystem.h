#pragma once
// AudioSystem: keeps the time of every sound that plays and tells the mixer what to play.
//
// Headless nothing is mixed; the window's mixer reads, once per frame after the frame loop ran:
//   for (auto& v : audio.voices())        every voice sounding now, in start order, with its volume
//   for (auto id : audio.startedThisFrame())   voices to start on a channel
//   for (auto id : audio.endedThisFrame())     voices to halt (stopped, ran out, source gone)
// The frame lists cover everything since the previous frame's end; a voice may start and end within one
// frame (a clip of length 0, a stop right after play), in which case it is in both lists but not in
// voices().
//
// The global listener volume (0..1) belongs to the run, not to a scene: it survives scene loads. So does
// the effects volume (the player's setting, 0..1), which scales every sound on top of it; the music has a
// volume of its own (MusicSystem).
//
// A voice of a spatial source is placed from where the listener is (the enabled listener's object, facing
// its +z, right along its +x): it fades with distance (place()) and pans towards the side it is on. Other
// voices are heard as they are, in the middle. At most voiceBudget() voices are audible at once: beyond
// that the quietest (the farthest of equally loud ones) are culled. A culled voice keeps its time and comes
// back, audible, when others end or it gets louder; the mixer gives it no channel meanwhile.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"

namespace eng {

class AudioSource;
class AudioListener;

class AudioSystem : public System {
 public:
  using VoiceId = uint64_t;

  struct Voice {
    VoiceId id = 0;
    Ref<AudioSource> source;
    Asset<AudioClip> clip;
    double startedAt = 0.0;    // unscaled time
    bool oneShot = false;      // false: the source's own clip (play())
    bool loop = false;         // only the source's own clip loops
    float volumeScale = 1.0f;  // of a one-shot
    // Updated at the end of each frame:
    float volume = 0.0f;    // what is heard: effectiveVolume() x the distance gain
    float pan = 0.0f;       // -1 all left .. 1 all right; 0 for a voice that is not spatial
    float pitch = 1.0f;     // playback rate of a looping clip (the source's pitch)
    float distance = 0.0f;  // from the listener; 0 for a voice that is not spatial
    bool spatial = false;   // placed in space (the source's `spatial`)
    bool audible = true;    // false: culled, beyond the voice budget
  };

  // Where the ears are: the listener's position and its right and forward directions (unit length).
  struct Ears {
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0};
    glm::vec3 forward{0, 0, 1};
  };
  // How a sound at `at` is heard: full up to `minDistance`, then falling off as minDistance / distance
  // tapered to silence at `maxDistance` (nothing is heard beyond it), a fifth quieter straight behind;
  // panned by the side it is on, less so within minDistance, where it surrounds the listener.
  struct Placement {
    float gain = 1.0f;
    float pan = 0.0f;
    float distance = 0.0f;
  };
  static Placement place(const Ears& ears, glm::vec3 at, float minDistance, float maxDistance);
  static constexpr int kDefaultVoiceBudget = 32;

  explicit AudioSystem(World& world) : world_(world) {}

  // --- for game code: the current world's listener volume ---
  static float listenerVolume();
  static void setListenerVolume(float volume);  // clamped to 0..1

  // --- read side for the mixer ---
  const std::vector<Voice>& voices() const { return voices_; }
  const std::vector<VoiceId>& startedThisFrame() const { return startedPublished_; }
  const std::vector<VoiceId>& endedThisFrame() const { return endedPublished_; }
  // listener volume x effects volume x (an enabled listener exists) x (not muted) x source volume x
  // one-shot scale.
  float effectiveVolume(const Voice& v) const;
  bool listenerPresent() const;
  float volume() const { return listenerVolume_; }
  void setVolume(float v);
  float effectsVolume() const { return effectsVolume_; }
  void setEffectsVolume(float v);  // clamped to 0..1
  // The enabled listener's ears; at the origin facing +z while there is none.
  Ears ears() const;
  int voiceBudget() const { return voiceBudget_; }
  void setVoiceBudget(int n) { voiceBudget_ = n < 0 ? 0 : n; }

  // --- used by AudioSource ---
  void start(AudioSource& source, const Asset<AudioClip>& clip, bool oneShot, float volumeScale);
  void stopMain(const AudioSource& source);
  void stopAll(const AudioSource& source);
  bool playing(const AudioSource& source) const;
  bool playingMain(const AudioSource& source) const;
  void listenerChanged(AudioListener& listener, bool enabled);

  void endOfFrame() override;

 private:
  bool finished(const Voice& v) const;
  void end(size_t index);
  void refresh(Voice& v, const Ears& ears) const;
  void cull();

  World& world_;
  float listenerVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  int voiceBudget_ = kDefaultVoiceBudget;
  std::vector<Voice> voices_;
  std::vector<uint32_t> order_;  // scratch for cull()
  std::vector<Ref<AudioListener>> listeners_;
  VoiceId nextId_ = 1;
  std::vector<VoiceId> startedPending_, endedPending_;
  std::vector<VoiceId> startedPublished_, endedPublished_;
};

}  // namespace eng
