#include "client/LoopMixer.h"

#include <algorithm>
#include <cmath>

namespace client {

void LoopMixer::mix(MixLoop* loops, int count, int channels, int16_t* out, int outFrames) {
  sum_.assign(static_cast<size_t>(outFrames * channels), 0.0f);
  for (int l = 0; l < count; ++l) {
    MixLoop& loop = loops[l];
    if (loop.frames < 2) continue;
    const double frames = static_cast<double>(loop.frames);
    if (loop.fromGain == 0.0f && loop.toGain == 0.0f) {
      // A silent loop keeps its place, so that fading it in does not start it from a jump.
      loop.phase = std::fmod(loop.phase + loop.rate * outFrames, frames);
      continue;
    }
    const float glide = (loop.toGain - loop.fromGain) / static_cast<float>(std::max(1, outFrames));
    for (int i = 0; i < outFrames; ++i) {
      const long a = static_cast<long>(loop.phase);
      const long b = a + 1 < loop.frames ? a + 1 : 0;
      const float t = static_cast<float>(loop.phase - static_cast<double>(a));
      const float g = loop.fromGain + glide * static_cast<float>(i);
      const int16_t* pa = loop.samples + a * channels;
      const int16_t* pb = loop.samples + b * channels;
      float* o = &sum_[static_cast<size_t>(i * channels)];
      for (int c = 0; c < channels; ++c)
        o[c] += g * (static_cast<float>(pa[c]) * (1.0f - t) + static_cast<float>(pb[c]) * t);
      loop.phase += loop.rate;
      while (loop.phase >= frames) loop.phase -= frames;
    }
  }
  for (size_t i = 0; i < sum_.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768.0f, 32767.0f));
}

}  // namespace client
