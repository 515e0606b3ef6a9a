#pragma once
// Score: one piece of the game's music as written in a score file (content/music/scores/NAME.txt), before
// it is played out into notes. ScoreReader fills it; Performance plays it.
//
// The file, one statement a line; a `#` that begins a word starts a comment to the end of the line:
//
//   title Rush Hour
//   tempo 124                      quarter notes a minute
//   meter 4                        quarter notes a bar (2 to 12)
//   swing 0.58                     optional: where the second eighth of each beat falls (0.5 = straight)
//   part bass program 34 volume 100 pan 64 reverb 20 chorus 0 velocity 96 gate 0.85
//   part drums drums volume 110    a drum part plays on the General MIDI drum channel
//   pattern bass riff              the lines indented below it are its bars
//     E2/8 E3 r/16 E2 D3/8 E2 G2 A2 B2 | E2/8 ...
//   section verse 8                a section lasts this many bars; the lines indented below it say what
//     bass riff riff@3 riff@-4     each part plays: patterns in turn (@N transposes N semitones), from
//     drums beat beat beat fill    the first again until the section is full; `-` is a bar of rest
//   intro start                    sections played once, at the beginning
//   loop verse chorus verse        sections that repeat for as long as the music plays
//
// A piece without `loop` is played once (a sting): its `intro` is all of it.
//
// In a pattern `|` and the end of a line close a bar, which must be exactly full. A token is a note
// (C4 is middle C; F#3, Bb2), a drum (kick snare rim clap hat phat ohat crash ride bell tom1 tom2 tom3
// tamb cowbell shaker splash), several joined by `+` (C4+E4+G4, kick+hat), `r` for a rest or `~` to hold
// the notes before on, then an optional length: /1 /2 /4 /8 /16 /32, a dot for half as long again, `t`
// for a triplet (/8t). A length carries on to the tokens after it. `!` after a token accents it, `?`
// plays it softly.
#include <map>
#include <string>
#include <vector>

namespace musicmaker {

// One token of a pattern, already measured: what sounds, from where in its bar, for how long.
struct ScoreEvent {
  int tick = 0;           // from the start of the pattern
  int length = 0;         // ticks
  std::vector<int> keys;  // MIDI keys; empty for a rest
  bool hold = false;      // `~`: lengthen the notes that sound
  int accent = 0;         // +1 accented, -1 soft
};

struct ScorePattern {
  std::string part;
  std::string name;
  int bars = 0;
  std::vector<ScoreEvent> events;
  int line = 0;
};

struct ScorePart {
  std::string name;
  bool drums = false;
  int program = 1;  // General MIDI, counted from 1
  int volume = 100, pan = 64, reverb = 30, chorus = 0, velocity = 90;
  double gate = 0.9;  // the share of its length a note sounds
};

// One part's line in a section: the patterns it cycles through.
struct SectionPlay {
  std::string part;
  struct Ref {
    std::string pattern;  // empty: one bar of rest
    int transpose = 0;
  };
  std::vector<Ref> refs;
  int line = 0;
};

struct ScoreSection {
  std::string name;
  int bars = 0;
  std::vector<SectionPlay> plays;
  int line = 0;
};

struct Score {
  static constexpr int kTicksPerQuarter = 480;

  std::string file;  // for messages
  std::string title;
  double tempo = 120;  // quarter notes a minute
  int meter = 4;       // quarter notes a bar
  double swing = 0.5;
  std::vector<ScorePart> parts;                  // in file order; MIDI channels follow it
  std::map<std::string, ScorePattern> patterns;  // key "part.name"
  std::map<std::string, ScoreSection> sections;
  std::vector<std::string> intro, loop;

  int barTicks() const { return meter * kTicksPerQuarter; }
  double secondsPerTick() const { return 60.0 / (tempo * kTicksPerQuarter); }
  int barsOf(const std::vector<std::string>& sectionNames) const;
  bool loops() const { return !loop.empty(); }
  const ScorePart* part(const std::string& name) const;
};

}  // namespace musicmaker
