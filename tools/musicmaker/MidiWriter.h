#pragma once
// MidiWriter: a Standard MIDI File (format 1, 480 ticks a quarter note) of a performance. The first
// track holds the title, tempo, meter and, for a piece that loops, the markers "loopStart" and "loopEnd";
// then one track per part: its name, program, volume (CC 7), pan (CC 10), reverb (CC 91), chorus (CC 93)
// and its notes. Events at the same tick go note-offs first, so a note struck again is not cut short.
// `tailTicks` keeps the file running past the last bar (a synthesiser rendering it stops at the end).
#include <string>

#include "Performance.h"
#include "Score.h"

namespace musicmaker {

class MidiWriter {
 public:
  static std::string write(const Score& score, const Performance& perf, int tailTicks = 0);
};

}  // namespace musicmaker
