#pragma once
// Performance: a score played out into timed notes on MIDI channels, as a synthesiser will hear them.
//
// The editable MIDI file holds the intro and one pass of the loop. For rendering, the loop is played on
// into its second pass for a few bars, so that what rings on at the end of the loop (releases, reverb)
// is in the recording where the loop starts again; see Render.h for how the loop points are cut.
#include <string>
#include <vector>

#include "Score.h"

namespace musicmaker {

struct Note {
  int tick = 0;
  int length = 0;
  int channel = 0;
  int key = 0;
  int velocity = 0;
};

struct Performance {
  std::vector<Note> notes;  // by start tick, then channel, then key
  int introTicks = 0;       // where the loop begins
  int loopTicks = 0;        // one pass of the loop; 0 for a piece played once
  int endTick = 0;          // where the last bar played ends

  // The intro, then `loopPasses` passes of the loop, then its first `extraBars` bars again.
  static Performance play(const Score& score, int loopPasses = 1, int extraBars = 0);
  // The MIDI channel of each of the score's parts, in their order (drums on channel 10, index 9).
  static std::vector<int> channels(const Score& score);
};

}  // namespace musicmaker
