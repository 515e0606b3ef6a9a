#pragma once
// LoopMixer: sums looping 16-bit sample buffers into an output buffer, each loop read at its own playback
// rate (linear interpolation), with a gain and a pan that glide from the last buffer's to this one's, so
// that changing them never clicks. The engine's sound and the city's placed loops run it on the audio
// thread for every buffer; silent loops only move their place on.
#include <cstdint>
#include <vector>

namespace client {

struct MixLoop {
  const int16_t* samples = nullptr;  // interleaved, `channels` a frame
  long frames = 0;
  double rate = 1.0;
  float fromGain = 0.0f, toGain = 0.0f;
  float fromPan = 0.0f, toPan = 0.0f;  // -1 left .. 1 right; only a stereo output pans
  double phase = 0.0;                  // in frames; moved on by the mix
};

class LoopMixer {
 public:
  // Writes `outFrames` frames of `channels` channels into `out` (overwriting it).
  void mix(MixLoop* loops, int count, int channels, int16_t* out, int outFrames);

  // The left and right gains (0..1) of a pan: both 1 in the middle, the far side falling away with
  // constant power as the sound moves over, 0 at the ends.
  static void balance(float pan, float& left, float& right);

 private:
  std::vector<float> sum_;
};

}  // namespace client
