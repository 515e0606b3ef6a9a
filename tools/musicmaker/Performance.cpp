/*
 * Lays the sections end to end on one line of ticks, cycles each part's patterns through them and
 * turns the events into notes. Holds are added up first, then each note is gated, cut at the limit
 * and swung. It relies on the checks ScoreReader makes: part, section and pattern names must
 * exist, and a pattern must have at least one bar or its section would never fill.
 */
#include "Performance.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace musicmaker {
namespace {

constexpr int kDrumChannel = 9;

// Swing moves the second eighth of every beat later; everything between follows piecewise linearly, so
// that lengths stay joined end to start.
int swung(int tick, double swing) {
  // With swing 0.58 the split falls at 278.4, so tick 240 moves to 278, 120 to 139 and 360 to 379,
  // while the beats themselves stay put.
  const int q = Score::kTicksPerQuarter;
  const int beat = tick / q * q;
  const double in = tick - beat;
  const double half = q / 2.0, split = swing * q;
  const double out = in <= half ? in * split / half : split + (in - half) * (q - split) / half;
  return beat + static_cast<int>(std::lround(out));
}

}  // namespace

std::vector<int> Performance::channels(const Score& score) {
  std::vector<int> out;
  int next = 0;
  for (const auto& p : score.parts) {
    if (p.drums) {
      out.push_back(kDrumChannel);
      continue;
    }
    // Melodic parts step over the drum channel: the ninth gets 8 and the tenth 10, so the 15 that
    // ScoreReader allows end at 15.
    if (next == kDrumChannel) ++next;
    out.push_back(next++);
  }
  return out;
}

Performance Performance::play(const Score& score, int loopPasses, int extraBars) {
  Performance perf;
  const std::vector<int> channel = channels(score);
  const int bar = score.barTicks();

  // The order of sections with where each starts, and the last tick to play.
  std::vector<std::pair<const ScoreSection*, int>> order;
  int at = 0;
  for (const auto& name : score.intro) {
    order.emplace_back(&score.sections.at(name), at);
    at += score.sections.at(name).bars * bar;
  }
  perf.introTicks = at;
  perf.loopTicks = score.barsOf(score.loop) * bar;
  if (!score.loop.empty()) {
    // The extra bars come from one more pass queued whole, which limit then cuts short.
    const int passes = loopPasses + (extraBars > 0 ? 1 : 0);
    for (int pass = 0; pass < passes; ++pass)
      for (const auto& name : score.loop) {
        order.emplace_back(&score.sections.at(name), at);
        at += score.sections.at(name).bars * bar;
      }
  }
  const int limit = perf.introTicks + perf.loopTicks * loopPasses + extraBars * bar;
  perf.endTick = std::min(at, limit);

  // The notes struck last, as a range of indices, because nominal may move its storage as it
  // grows.
  struct Sounding {
    size_t first, count;
  };
  for (const auto& [section, start] : order) {
    if (start >= limit) break;
    for (const auto& play : section->plays) {
      size_t partIndex = 0;
      while (score.parts[partIndex].name != play.part) ++partIndex;
      const ScorePart& part = score.parts[partIndex];
      int barAt = 0;
      for (size_t i = 0; barAt < section->bars; i = (i + 1) % play.refs.size()) {
        const SectionPlay::Ref& ref = play.refs[i];
        if (ref.pattern.empty()) {
          barAt += 1;
          continue;
        }
        const ScorePattern& pat = score.patterns.at(play.part + "." + ref.pattern);
        const int base = start + barAt * bar;
        std::vector<Note> nominal;  // lengths before the gate, so that holds add up
        Sounding last{0, 0};
        for (const ScoreEvent& e : pat.events) {
          // Tested before the rest below, since a hold has no keys either. A quarter note and a
          // quarter hold add up to 960 ticks; after a rest the range is empty and nothing grows.
          if (e.hold) {
            for (size_t k = last.first; k < last.first + last.count; ++k) nominal[k].length += e.length;
            continue;
          }
          if (e.keys.empty()) {
            last = {nominal.size(), 0};
            continue;
          }
          const int velocity = std::clamp(part.velocity + (e.accent > 0   ? 20
                                                           : e.accent < 0 ? -25
                                                                          : 0),
                                          1, 127);
          last = {nominal.size(), e.keys.size()};
          for (int key : e.keys) {
            Note n;
            n.tick = base + e.tick;
            n.length = e.length;
            n.channel = channel[partIndex];
            // A drum key chooses an instrument, so it is never transposed.
            n.key = std::clamp(key + (part.drums ? 0 : ref.transpose), 0, 127);
            n.velocity = velocity;
            nominal.push_back(n);
          }
        }
        for (Note n : nominal) {
          if (n.tick >= limit) continue;
          // A quarter note on the beat with gate 0.85 ends at 408, which swing 0.58 moves to 420.
          int end = n.tick + std::max(1, static_cast<int>(std::lround(n.length * part.gate)));
          end = std::min(end, limit);
          n.tick = swung(n.tick, score.swing);
          // Rounding can bring both ends onto one tick, so a note keeps at least one.
          end = std::max(n.tick + 1, swung(end, score.swing));
          n.length = end - n.tick;
          perf.notes.push_back(n);
        }
        barAt += pat.bars;
      }
    }
  }
  std::sort(perf.notes.begin(), perf.notes.end(), [](const Note& a, const Note& b) {
    return std::tie(a.tick, a.channel, a.key, a.length) < std::tie(b.tick, b.channel, b.key, b.length);
  });
  return perf;
}

}  // namespace musicmaker
