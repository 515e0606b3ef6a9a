/*
 * Turns a score and its performed notes into a format 1 MIDI file, returned as a string of bytes.
 * A conductor track holds title, tempo, meter and loop markers; each part then gets its own track.
 * Events are gathered with absolute ticks in no particular order, and chunk sorts them and turns
 * the ticks into the deltas MIDI stores.
 */
#include "MidiWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

namespace musicmaker {
namespace {

struct Event {
  int tick;
  int order;  // at one tick: 0 meta and controls, 1 note-off, 2 note-on
  std::string bytes;
};

// Seven bits a byte, high group first, with the top bit set on all but the last byte: 480 becomes
// 0x83 0x60. Five bytes are enough for 32 bits.
void varLen(std::string& out, uint32_t v) {
  char buf[5];
  int n = 0;
  buf[n++] = static_cast<char>(v & 0x7F);
  while (v >>= 7) buf[n++] = static_cast<char>(0x80 | (v & 0x7F));
  while (n) out.push_back(buf[--n]);
}

void be32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

void be16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
  out.push_back(static_cast<char>(v & 0xFF));
}

std::string meta(int type, const std::string& data) {
  std::string b;
  b.push_back(static_cast<char>(0xFF));
  b.push_back(static_cast<char>(type));
  varLen(b, static_cast<uint32_t>(data.size()));
  return b + data;
}

std::string bytes3(int a, int b, int c) {
  return std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
}

std::string chunk(std::vector<Event> events, int endTick) {
  // Note-offs go before note-ons at the same tick, so a repeated key is released before it sounds
  // again. Stability keeps setup events in the order they were added.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
  });
  std::string body;
  int at = 0;
  for (const Event& e : events) {
    varLen(body, static_cast<uint32_t>(e.tick - at));
    body += e.bytes;
    at = e.tick;
  }
  // If the last event lies past endTick the delta is clamped to 0, since a negative one would wrap
  // to a huge unsigned wait.
  varLen(body, static_cast<uint32_t>(std::max(0, endTick - at)));
  body += meta(0x2F, "");
  std::string out = "MTrk";
  // The length counts the end-of-track event too, so it is written once the body is complete.
  be32(out, static_cast<uint32_t>(body.size()));
  return out + body;
}

}  // namespace

std::string MidiWriter::write(const Score& score, const Performance& perf, int tailTicks) {
  const int end = perf.endTick + tailTicks;
  std::vector<std::string> tracks;

  std::vector<Event> conductor;
  conductor.push_back({0, 0, meta(0x03, score.title)});
  // At tempo 120 this is 500000, stored below as the three bytes 07 A1 20.
  const uint32_t microsPerQuarter = static_cast<uint32_t>(std::lround(60'000'000.0 / score.tempo));
  conductor.push_back({0, 0,
                       meta(0x51, std::string{static_cast<char>(microsPerQuarter >> 16 & 0xFF),
                                              static_cast<char>(microsPerQuarter >> 8 & 0xFF),
                                              static_cast<char>(microsPerQuarter & 0xFF)})});
  // Meter as n/4; 24 MIDI clocks a click, eight 32nds a quarter.
  conductor.push_back({0, 0, meta(0x58, std::string{static_cast<char>(score.meter), 2, 24, 8})});
  if (perf.loopTicks > 0) {
    conductor.push_back({perf.introTicks, 0, meta(0x06, "loopStart")});
    // A loop that would end after the performance gets a start marker only.
    if (perf.introTicks + perf.loopTicks <= perf.endTick)
      conductor.push_back({perf.introTicks + perf.loopTicks, 0, meta(0x06, "loopEnd")});
  }
  tracks.push_back(chunk(conductor, end));

  const std::vector<int> channels = Performance::channels(score);
  for (size_t i = 0; i < score.parts.size(); ++i) {
    const ScorePart& part = score.parts[i];
    const int ch = channels[i];
    std::vector<Event> ev;
    ev.push_back({0, 0, meta(0x03, part.name)});
    // Programs count from 1 in the score and from 0 in the file.
    if (!part.drums)
      ev.push_back({0, 0, std::string{static_cast<char>(0xC0 | ch), static_cast<char>(part.program - 1)}});
    ev.push_back({0, 0, bytes3(0xB0 | ch, 7, part.volume)});
    ev.push_back({0, 0, bytes3(0xB0 | ch, 10, part.pan)});
    ev.push_back({0, 0, bytes3(0xB0 | ch, 91, part.reverb)});
    ev.push_back({0, 0, bytes3(0xB0 | ch, 93, part.chorus)});
    for (const Note& n : perf.notes) {
      if (n.channel != ch) continue;
      ev.push_back({n.tick, 2, bytes3(0x90 | ch, n.key, n.velocity)});
      ev.push_back({n.tick + n.length, 1, bytes3(0x80 | ch, n.key, 0)});
    }
    tracks.push_back(chunk(std::move(ev), end));
  }

  std::string out = "MThd";
  be32(out, 6);
  be16(out, 1);
  be16(out, static_cast<uint32_t>(tracks.size()));
  be16(out, Score::kTicksPerQuarter);
  for (const auto& t : tracks) out += t;
  return out;
}

}  // namespace musicmaker
