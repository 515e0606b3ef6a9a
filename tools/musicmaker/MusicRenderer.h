#pragma once
// MusicRenderer: records a score as an Ogg Vorbis file the game plays, with FluidSynth and a General MIDI
// sound font, cut with sox and encoded with oggenc (all run as programs, no shell).
//
// A piece that loops is recorded from the start through one pass of its loop and a few bars into the
// next. Its loop then starts kTailSeconds after the loop's first bar, when what rang on from the intro
// has died away, and lasts exactly one pass: from there on the recording is what an endless repeat would
// sound like, releases and reverb of the pass before included, so the jump back is seamless. The file
// ends where the loop ends; the points are written as the comments LOOPSTART and LOOPLENGTH (in samples),
// which SDL_mixer follows when it plays the file looping. A piece played once is recorded to its end
// plus kTailSeconds, with a short fade.
#include <filesystem>
#include <string>

#include "Score.h"

namespace musicmaker {

struct LoopPoints {
  long long start = 0, length = 0;  // samples; length 0 for a piece played once
  long long total = 0;              // samples in the file
};

class MusicRenderer {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr double kTailSeconds = 2.0;

  static LoopPoints loopPoints(const Score& score);

  // Writes `out`; on failure returns false with `error` saying which step failed.
  static bool render(const Score& score, const std::filesystem::path& soundFont,
                     const std::filesystem::path& out, std::string& error);
};

}  // namespace musicmaker
