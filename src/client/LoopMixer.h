#pragma once
// LoopMixer: sums looping 16-bit sample buffers into an output buffer, each loop read at its own playback
// rate (linear interpolation) and with a gain that glides from the last buffer's to this one's, so that
// changing it never clicks. The engine's sound runs it on the audio thread for every buffer; silent loops
// only move their place on.
#include <cstdint>
#include <vector>

namespace client {

struct MixLoop {
  const int16_t* samples = nullptr;  // interleaved, `channels` a frame
  long frames = 0;
  double rate = 1.0;
  float fromGain = 0.0f, toGain = 0.0f;
  double phase = 0.0;  // in frames; moved on by the mix
};

class LoopMixer {
 public:
  // Writes `outFrames` frames of `channels` channels into `out` (overwriting it).
  void mix(MixLoop* loops, int count, int channels, int16_t* out, int outFrames);

 private:
  std::vector<float> sum_;
};

}  // namespace client
