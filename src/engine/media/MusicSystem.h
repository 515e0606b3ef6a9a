#pragma once
// MusicSystem: the run's music, one piece at a time. It outlasts scene loads: a piece asked for again by
// the next scene plays on. Time is real (unscaled) time: a slowed or stopped game does not stretch the
// music; only pausing stops it.
//
//   play(track, fade)  the piece that plays fades out over `fade` seconds, then `track` starts from its
//                      beginning (at once when nothing plays). Asking for what plays, or for what is
//                      already coming, changes nothing; asking for what plays while it fades out keeps it.
//   stop(fade)         fades out, then silence.
//   setVolume(v)       the player's music volume, 0..1.
//   setDucked(d)       steps the music down to kDuckGain over kDuckSeconds (under speech), and back.
//   setPaused(p)       the piece, its fades and the ducking stand still; the window pauses the stream.
//
// A track with loop points repeats its loop without end (loopsPlayed() counts the passes); one without
// ends by itself, and then nothing plays. Headless this only keeps time; the window's music player
// reads, once a frame: current() and serial() (a new serial: start current() from its beginning, or
// stop when there is none), paused() and gain().
#include <cstdint>

#include "engine/core/Asset.h"
#include "engine/core/World.h"
#include "engine/media/MusicTrack.h"

namespace eng {

class MusicSystem : public System {
 public:
  static constexpr float kDuckGain = 0.3f;
  static constexpr float kDuckSeconds = 0.4f;

  explicit MusicSystem(World& world) : world_(world) {}

  void play(const Asset<MusicTrack>& track, float fadeSeconds = 1.0f);
  void stop(float fadeSeconds = 1.0f);
  void setVolume(float volume);  // clamped to 0..1
  void setDucked(bool ducked) { ducked_ = ducked; }
  void setPaused(bool paused) { paused_ = paused; }

  // --- read side ---
  const Asset<MusicTrack>& current() const { return current_; }
  const Asset<MusicTrack>& coming() const { return next_; }
  uint64_t serial() const { return serial_; }
  bool playing() const { return static_cast<bool>(current_); }
  bool paused() const { return paused_; }
  bool ducked() const { return ducked_; }
  float volume() const { return volume_; }
  // volume x ducking x fade: what is heard now.
  float gain() const { return volume_ * duck_ * fade_; }
  float duckGain() const { return duck_; }
  // Seconds into the file, with the loop folded in; seconds the piece has played (pauses left out).
  double position() const { return position_; }
  double playedSeconds() const { return played_; }
  int loopsPlayed() const { return loops_; }

  // Moves the music on by the frame's unscaled time.
  void endOfFrame() override;
  // The same, by `dt` seconds (tests; endOfFrame() calls it).
  void tick(double dt);

 private:
  void startNext();

  World& world_;
  Asset<MusicTrack> current_, next_;
  bool fadingOut_ = false;
  float fadeRate_ = 0.0f;  // gain a second while fading out
  float fade_ = 1.0f, duck_ = 1.0f, volume_ = 1.0f;
  bool ducked_ = false, paused_ = false;
  double position_ = 0.0, played_ = 0.0;
  int loops_ = 0;
  uint64_t serial_ = 0;
};

}  // namespace eng
