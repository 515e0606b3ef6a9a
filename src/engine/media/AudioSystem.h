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
#include <cstdint>
#include <vector>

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
    float volume = 0.0f;       // what is heard, updated at the end of each frame (see effectiveVolume)
  };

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

  World& world_;
  float listenerVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  std::vector<Voice> voices_;
  std::vector<Ref<AudioListener>> listeners_;
  VoiceId nextId_ = 1;
  std::vector<VoiceId> startedPending_, endedPending_;
  std::vector<VoiceId> startedPublished_, endedPublished_;
};

}  // namespace eng
