/*
 * Adds the loops up in floating point and converts to 16 bits once at the end, so a sum beyond the
 * range is clamped instead of wrapping. mix() writes the moved phases back into the caller's
 * array, so the next buffer continues where this one ended. balance() turns the pans at both ends
 * of the buffer into side gains before the frames are mixed.
 */
#include "client/LoopMixer.h"

#include <algorithm>
#include <cmath>

namespace client {

void LoopMixer::balance(float pan, float& left, float& right) {
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.785398163f;  // 0 .. pi/2
  // At pan 0 the angle is pi/4, where cosine and sine are both 0.7071, so both gains are 1. At 0.5
  // the left falls to 0.54 and the right is capped at 1.
  left = std::min(1.0f, 1.41421356f * std::cos(angle));
  right = std::min(1.0f, 1.41421356f * std::sin(angle));
  if (left < 1e-6f) left = 0.0f;
  if (right < 1e-6f) right = 0.0f;
}

void LoopMixer::mix(MixLoop* loops, int count, int channels, int16_t* out, int outFrames) {
  sum_.assign(static_cast<size_t>(outFrames * channels), 0.0f);
  const float steps = static_cast<float>(std::max(1, outFrames));
  for (int l = 0; l < count; ++l) {
    MixLoop& loop = loops[l];
    // Interpolation needs two frames, and with none the wrap below would never end.
    if (loop.frames < 2) continue;
    const double frames = static_cast<double>(loop.frames);
    if (loop.fromGain == 0.0f && loop.toGain == 0.0f) {
      // A silent loop keeps its place, so that fading it in does not start it from a jump.
      loop.phase = std::fmod(loop.phase + loop.rate * outFrames, frames);
      continue;
    }
    // Per side: the gain at the start of the buffer and its step per frame.
    float side[2][2] = {{loop.fromGain, loop.toGain}, {loop.fromGain, loop.toGain}};
    if (channels == 2 && (loop.fromPan != 0.0f || loop.toPan != 0.0f)) {
      float l0, r0, l1, r1;
      balance(loop.fromPan, l0, r0);
      balance(loop.toPan, l1, r1);
      side[0][0] *= l0;
      side[0][1] *= l1;
      side[1][0] *= r0;
      side[1][1] *= r1;
    }
    const float start[2] = {side[0][0], side[1][0]};
    // Gliding from 0 to 1 over 4 frames gives 0, 0.25, 0.5, 0.75; a next buffer that starts from 1
    // carries on evenly.
    const float glide[2] = {(side[0][1] - side[0][0]) / steps, (side[1][1] - side[1][0]) / steps};
    for (int i = 0; i < outFrames; ++i) {
      const long a = static_cast<long>(loop.phase);
      // The last frame blends into the first, so the loop's seam is interpolated too.
      const long b = a + 1 < loop.frames ? a + 1 : 0;
      const float t = static_cast<float>(loop.phase - static_cast<double>(a));
      const int16_t* pa = loop.samples + a * channels;
      const int16_t* pb = loop.samples + b * channels;
      float* o = &sum_[static_cast<size_t>(i * channels)];
      for (int c = 0; c < channels; ++c) {
        const int s = c == 1 ? 1 : 0;
        const float g = start[s] + glide[s] * static_cast<float>(i);
        o[c] += g * (static_cast<float>(pa[c]) * (1.0f - t) + static_cast<float>(pb[c]) * t);
      }
      loop.phase += loop.rate;
      while (loop.phase >= frames) loop.phase -= frames;
    }
  }
  for (size_t i = 0; i < sum_.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768.0f, 32767.0f));
}

}  // namespace client
