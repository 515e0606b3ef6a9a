#pragma once
// AudioSource: plays clips from a scene object. `play()` runs the source's own clip (restarting it if it
// plays), `playOneShot(clip)` adds a sound that overlaps whatever already plays. Sounds run in real
// (unscaled) time: pausing the game or a time scale of 0 does not stretch them. Headless, the audio system
// only keeps time; in the window the mixer plays what the audio system lists (AudioSystem.h).
//
// Muting keeps the sounds running silently; a disabled source or an inactive object is silent and plays
// nothing (disabling stops what plays).
//
// A spatial source is heard from where its object is, as the listener stands: full up to `minDistance`,
// fading to nothing at `maxDistance`, panned to its side (AudioSystem::place). `pitch` is the playback
// rate of its looping clip (0.25..4), for sounds that follow a speed; one-shots play at their own rate.
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"

namespace eng {

template <class T>
class Type;

class AudioSource : public Component {
 public:
  Asset<AudioClip> clip;
  float volume = 1.0f;  // 0..1 (values outside are clamped when mixed)
  bool loop = false;
  bool playOnStart = false;
  bool mute = false;
  bool spatial = false;
  float minDistance = 4.0f;   // metres: full volume this near
  float maxDistance = 60.0f;  // metres: silent this far and beyond
  float pitch = 1.0f;

  static void describe(Type<AudioSource>& t);

  // Plays `clip` from its start; a source that already plays its clip starts it over. One-shots go on.
  void play();
  // Plays `oneShot` once, over whatever plays; `volumeScale` multiplies the source's volume.
  void playOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1.0f);
  // Silences the source: its clip and every one-shot end now.
  void stop();
  // Whether anything of this source still sounds (its clip or a one-shot), muted or not.
  bool isPlaying() const;
  // Sets the clip; a source playing another clip stops it (call play() to start the new one).
  void setClip(const Asset<AudioClip>& c);
  void setMute(bool m) { mute = m; }
  void setVolume(float v);
  void setPitch(float p) { pitch = p; }

  void start() override;
  void onDisable() override;
  void onDestroy() override;
};

}  // namespace eng
