/*
 * Turns the text of a score file into a Score, line by line. A line at the margin is a statement;
 * a pattern or section statement opens a block, which the indented lines below it fill. Bars are
 * measured as they are read, while checks that need the whole file, such as a section naming a
 * pattern defined further down, wait for finish. The first fault throws, so a partly read score is
 * never returned.
 */
#include "ScoreReader.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "ScoreError.h"

namespace musicmaker {
namespace {

// General MIDI percussion keys. The names are lower case and notes begin with A to G, so a drum
// and a note cannot be confused.
const std::map<std::string, int>& drumKeys() {
  static const std::map<std::string, int> keys = {
      {"kick", 36}, {"rim", 37},  {"snare", 38},  {"clap", 39},    {"tom3", 43},  {"hat", 42},
      {"phat", 44}, {"ohat", 46}, {"tom2", 47},   {"tom1", 50},    {"crash", 49}, {"ride", 51},
      {"bell", 53}, {"tamb", 54}, {"splash", 55}, {"cowbell", 56}, {"shaker", 70}};
  return keys;
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The whole string must be a number, and a sign is accepted, which octaves and transpositions
// need. On overflow strtol returns its largest or smallest value, which the range test refuses.
// out changes only on success.
bool toInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < -100000 || v > 100000) return false;
  out = static_cast<int>(v);
  return true;
}

bool toDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return *end == '\0';
}

// Good for one text only: run moves score_ out at the end, and the line count and open block are
// not reset.
class Reader {
 public:
  Reader(const std::string& file) { score_.file = file; }

  Score run(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
      // Counted before blank and comment lines are skipped, so that messages give the line an
      // editor shows.
      ++line_;
      // A comment starts at a '#' that begins a word, so that F#3 stays a note.
      for (size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(raw[i - 1])))) {
          raw.resize(i);
          break;
        }
      // getline leaves the carriage return of a CRLF file, which would otherwise end up in the
      // title.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      if (words(raw).empty()) continue;
      // The line holds at least one word here, so raw[0] exists.
      const bool indented = std::isspace(static_cast<unsigned char>(raw[0])) != 0;
      if (indented)
        blockLine(raw);
      else
        statement(raw);
    }
    finish();
    return std::move(score_);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw ScoreError(score_.file, line_, what); }
  [[noreturn]] void failAt(int line, const std::string& what) const {
    throw ScoreError(score_.file, line, what);
  }

  // Both bounds are allowed. fail throws, so a value that is returned lies within them.
  int intIn(const std::string& word, const std::string& what, int lo, int hi) const {
    int v = 0;
    if (!toInt(word, v) || v < lo || v > hi)
      fail(what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", not '" + word + "'");
    return v;
  }
  double numberIn(const std::string& word, const std::string& what, double lo, double hi) const {
    double v = 0;
    if (!toDouble(word, v) || v < lo || v > hi) {
      std::ostringstream m;
      m << what << " must be a number from " << lo << " to " << hi << ", not '" << word << "'";
      fail(m.str());
    }
    return v;
  }

  void statement(const std::string& raw) {
    std::vector<std::string> w = words(raw);
    const std::string& key = w[0];
    // Every statement closes the open block, so an indented line after, say, tempo is a fault and
    // does not join the pattern above it.
    pattern_ = nullptr;
    section_ = nullptr;
    auto need = [&](size_t n) {
      if (w.size() != n) fail("'" + key + "' takes " + std::to_string(n - 1) + " value(s)");
    };
    if (key == "title") {
      // Cut from the raw line so that spacing inside the title survives. With nothing after the
      // keyword the erase leaves it empty, and finish reports that.
      score_.title = raw.substr(raw.find("title") + 5);
      score_.title.erase(0, score_.title.find_first_not_of(" \t"));
    } else if (key == "tempo") {
      need(2);
      score_.tempo = numberIn(w[1], "the tempo", 20, 300);
    } else if (key == "meter") {
      need(2);
      score_.meter = intIn(w[1], "the meter", 2, 12);
      // patternBar measures each bar against the meter as it reads it, so a later change would
      // leave earlier bars with the wrong length.
      if (!score_.patterns.empty()) fail("the meter must come before the first pattern");
    } else if (key == "swing") {
      need(2);
      score_.swing = numberIn(w[1], "the swing", 0.5, 0.75);
    } else if (key == "part") {
      partLine(w);
    } else if (key == "pattern") {
      need(3);
      const ScorePart* p = score_.part(w[1]);
      if (!p) fail("pattern for an unknown part '" + w[1] + "' (declare it with 'part' first)");
      const std::string id = w[1] + "." + w[2];
      if (score_.patterns.count(id)) fail("pattern '" + w[2] + "' of part '" + w[1] + "' is defined twice");
      // Elements of a std::map do not move when others are added, so pattern_ can point at this
      // one while its lines are read.
      ScorePattern& pat = score_.patterns[id];
      pat.part = w[1];
      pat.name = w[2];
      pat.line = line_;
      pattern_ = &pat;
      patternDrums_ = p->drums;
      // Each pattern starts again at a quarter note, so it does not depend on how the pattern
      // above it ended.
      length_ = Score::kTicksPerQuarter;
    } else if (key == "section") {
      need(3);
      if (score_.sections.count(w[1])) fail("section '" + w[1] + "' is defined twice");
      ScoreSection& s = score_.sections[w[1]];
      s.name = w[1];
      s.bars = intIn(w[2], "a section's bars", 1, 512);
      s.line = line_;
      section_ = &s;
    } else if (key == "intro" || key == "loop") {
      auto& list = key == "intro" ? score_.intro : score_.loop;
      // An empty list means not given yet, which works because a list must name at least one
      // section.
      if (!list.empty()) fail("'" + key + "' is given twice");
      if (w.size() < 2) fail("'" + key + "' names at least one section");
      list.assign(w.begin() + 1, w.end());
      (key == "intro" ? introLine_ : loopLine_) = line_;
    } else {
      fail("unknown statement '" + key +
           "' (title, tempo, meter, swing, part, pattern, section, intro, loop; bars and section lines "
           "are indented)");
    }
  }

  void partLine(const std::vector<std::string>& w) {
    if (w.size() < 2) fail("'part' needs a name");
    if (score_.part(w[1])) fail("part '" + w[1] + "' is declared twice");
    ScorePart p;
    p.name = w[1];
    size_t i = 2;
    if (i < w.size() && w[i] == "drums") {
      p.drums = true;
      ++i;
    }
    // Settings come in pairs of name and value, in any order; those left out keep the defaults of
    // ScorePart.
    for (; i < w.size(); i += 2) {
      if (i + 1 >= w.size()) fail("part setting '" + w[i] + "' has no value");
      const std::string& k = w[i];
      const std::string& v = w[i + 1];
      if (k == "program")
        p.program = intIn(v, "the program", 1, 128);
      else if (k == "volume")
        p.volume = intIn(v, "the volume", 0, 127);
      else if (k == "pan")
        p.pan = intIn(v, "the pan", 0, 127);
      else if (k == "reverb")
        p.reverb = intIn(v, "the reverb", 0, 127);
      else if (k == "chorus")
        p.chorus = intIn(v, "the chorus", 0, 127);
      else if (k == "velocity")
        p.velocity = intIn(v, "the velocity", 1, 127);
      else if (k == "gate")
        p.gate = numberIn(v, "the gate", 0.05, 1.0);
      else
        fail("unknown part setting '" + k + "' (program, volume, pan, reverb, chorus, velocity, gate)");
    }
    int melodic = 0, drums = 0;
    for (auto& q : score_.parts) (q.drums ? drums : melodic) += 1;
    // The new part is not counted yet, so this refuses the sixteenth. Fifteen and the drum part
    // fill the 16 channels that Performance::channels hands out.
    if (!p.drums && melodic >= 15) fail("at most 15 parts that are not drums (MIDI has 16 channels)");
    if (p.drums && drums >= 1) fail("one drum part at most (MIDI has one drum channel)");
    score_.parts.push_back(p);
  }

  void blockLine(const std::string& raw) {
    if (pattern_) {
      patternLine(raw);
    } else if (section_) {
      sectionLine(raw);
    } else {
      fail("an indented line belongs under a 'pattern' or a 'section'");
    }
  }

  int parseLength(const std::string& s) const {
    // s is what follows the '/': digits, then '.' and/or 't'.
    size_t i = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    int n = 0;
    // Without digits, as in a bare slash or /t, toInt fails on the empty string and the length is
    // refused.
    if (!toInt(s.substr(0, i), n) || (n != 1 && n != 2 && n != 4 && n != 8 && n != 16 && n != 32))
      fail("a length is /1, /2, /4, /8, /16 or /32, not '/" + s + "'");
    // Each mark scales the ticks so far: /8 is 240, /8. is 360 and /8t is 160. Even /32 with one
    // mark stays whole, at 90 or 40.
    int ticks = 4 * Score::kTicksPerQuarter / n;
    for (; i < s.size(); ++i) {
      if (s[i] == '.')
        ticks = ticks * 3 / 2;
      else if (s[i] == 't')
        ticks = ticks * 2 / 3;
      else
        fail("unknown mark '" + std::string(1, s[i]) + "' in the length '/" + s + "'");
    }
    return ticks;
  }

  int parseKey(const std::string& item) const {
    if (patternDrums_) {
      // A word that is no drum name falls through to the notes, so a drum part can reach other
      // keys by pitch; C2 gives 36, the same as kick.
      auto it = drumKeys().find(item);
      if (it != drumKeys().end()) return it->second;
    }
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (item.empty() || item[0] < 'A' || item[0] > 'G')
      fail("'" + item + "' is not a note" + (patternDrums_ ? " nor a drum" : "") +
           " (C4 is middle C; F#3, Bb2)");
    int pc = steps[item[0] - 'A'];
    size_t i = 1;
    // Accidentals add up and are not wrapped within the octave: Eb4 is 60 + 3 = 63, and Cb4 is 59,
    // just below C4.
    for (; i < item.size() && (item[i] == '#' || item[i] == 'b'); ++i) pc += item[i] == '#' ? 1 : -1;
    int octave = 0;
    if (!toInt(item.substr(i), octave)) fail("note '" + item + "' has no octave (C4 is middle C)");
    const int key = 12 * (octave + 1) + pc;
    if (key < 0 || key > 127) fail("note '" + item + "' is outside the MIDI range (C-1 to G9)");
    return key;
  }

  void patternLine(const std::string& raw) {
    std::string rest = raw;
    size_t start = 0;
    // A line that ends in a bar line leaves start equal to the size, where substr still gives an
    // empty string.
    while (start <= rest.size()) {
      size_t bar = rest.find('|', start);
      std::string segment = rest.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      // Empty stretches are skipped, so a bar line at either end of a line adds no bar.
      if (!words(segment).empty()) patternBar(segment);
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
  }

  void patternBar(const std::string& segment) {
    ScorePattern& pat = *pattern_;
    // Event ticks count from the start of the pattern. Multiplying works because every bar before
    // this one was exactly full: in meter 4 the third starts at 3840.
    const int barStart = pat.bars * score_.barTicks();
    int at = barStart;
    for (std::string token : words(segment)) {
      ScoreEvent e;
      // Marks come off the end first, so they must follow the length, as in C4/8!. With several,
      // the one nearest the note wins.
      while (!token.empty() && (token.back() == '!' || token.back() == '?')) {
        e.accent = token.back() == '!' ? 1 : -1;
        token.pop_back();
      }
      if (auto slash = token.find('/'); slash != std::string::npos) {
        // Kept in the member, so it carries on past the end of the bar and of the line.
        length_ = parseLength(token.substr(slash + 1));
        token.resize(slash);
      }
      if (token.empty()) fail("a token with a length but nothing to play");
      std::string item;
      std::istringstream items(token);
      while (std::getline(items, item, '+')) {
        if (item == "r" || item == "~") {
          // A rest or hold must be the whole token. Both leave keys empty, and only hold tells
          // them apart.
          if (token != item) fail("'" + item + "' cannot be joined with '+' to other notes");
          e.hold = item == "~";
        } else {
          e.keys.push_back(parseKey(item));
        }
      }
      e.tick = at;
      e.length = length_;
      at += length_;
      pat.events.push_back(e);
    }
    const int got = at - barStart;
    // Whole ticks, so the comparison is exact. In meter 4 a bar needs 1920: two eighths, two
    // sixteenths and five eighths make 480 + 240 + 1200.
    if (got != score_.barTicks()) {
      std::ostringstream m;
      m << "bar " << pat.bars + 1 << " of pattern '" << pat.name << "' lasts "
        << static_cast<double>(got) / Score::kTicksPerQuarter << " quarter notes; the meter is "
        << score_.meter;
      fail(m.str());
    }
    pat.bars += 1;
  }

  void sectionLine(const std::string& raw) {
    std::vector<std::string> w = words(raw);
    SectionPlay play;
    play.part = w[0];
    play.line = line_;
    // The part must be declared above, but its patterns may come later in the file; finish looks
    // them up.
    if (!score_.part(play.part)) fail("unknown part '" + play.part + "' in section '" + section_->name + "'");
    for (const auto& s : section_->plays)
      if (s.part == play.part)
        fail("part '" + play.part + "' is given twice in section '" + section_->name + "'");
    if (w.size() < 2)
      fail("part '" + play.part + "' plays nothing (name patterns, or '-' for a bar of rest)");
    for (size_t i = 1; i < w.size(); ++i) {
      SectionPlay::Ref r;
      // For '-' the pattern name stays empty, which finish and Performance::play both count as one
      // bar of rest.
      if (w[i] != "-") {
        std::string name = w[i];
        if (auto at = name.find('@'); at != std::string::npos) {
          std::string n = name.substr(at + 1);
          if (!n.empty() && n[0] == '+') n.erase(0, 1);
          // riff@-4 becomes the pattern riff with a transposition of -4.
          r.transpose = intIn(n, "a transposition", -48, 48);
          name.resize(at);
        }
        r.pattern = name;
      }
      play.refs.push_back(r);
    }
    section_->plays.push_back(play);
  }

  void finish() {
    for (auto& [name, s] : score_.sections) {
      for (const auto& play : s.plays) {
        // sectionLine has already checked the part, so the pointer is not null.
        const bool drums = score_.part(play.part)->drums;
        int bars = 0;
        // Steps through the patterns as Performance::play does, so a section that passes here is
        // filled exactly there. A pattern of 3 bars in a section of 8 reaches 3, 6 and then 9,
        // which is a fault.
        for (size_t i = 0; bars < s.bars; i = (i + 1) % play.refs.size()) {
          const auto& r = play.refs[i];
          int len = 1;
          if (!r.pattern.empty()) {
            auto it = score_.patterns.find(play.part + "." + r.pattern);
            if (it == score_.patterns.end())
              failAt(play.line, "part '" + play.part + "' has no pattern '" + r.pattern + "'");
            if (drums && r.transpose != 0) failAt(play.line, "drum patterns cannot be transposed");
            len = it->second.bars;
            // Such a pattern would never move the count on, and neither loop would end.
            if (len == 0) failAt(play.line, "pattern '" + r.pattern + "' has no bars");
          }
          bars += len;
          if (bars > s.bars)
            failAt(play.line, "part '" + play.part + "' runs past the end of section '" + name + "' (" +
                                  std::to_string(bars) + " bars of " + std::to_string(s.bars) + ")");
        }
      }
    }
    auto checkList = [&](const std::vector<std::string>& list, int line) {
      for (const auto& n : list)
        if (!score_.sections.count(n)) failAt(line, "unknown section '" + n + "'");
    };
    checkList(score_.intro, introLine_);
    checkList(score_.loop, loopLine_);
    // Reported at the last line of the file, since no single line is at fault.
    if (score_.intro.empty() && score_.loop.empty()) fail("the score plays nothing: give 'intro' or 'loop'");
    if (score_.title.empty()) failAt(1, "the score has no title");
  }

  Score score_;
  int line_ = 0;
  // Where intro and loop were given, for faults found only in finish. 0 means not given, and then
  // the list is empty and nothing is reported there.
  int introLine_ = 0, loopLine_ = 0;
  // The open block: at most one of the two is set, and it points into the maps of score_.
  ScorePattern* pattern_ = nullptr;
  ScoreSection* section_ = nullptr;
  // Copied from the part when its pattern opens, to tell parseKey whether drum names count.
  bool patternDrums_ = false;
  int length_ = Score::kTicksPerQuarter;
};

}  // namespace

// A new Reader for each call, so nothing carries over from one score to the next.
Score ScoreReader::read(const std::string& text, const std::string& file) {
  return Reader(file).run(text);
}

}  // namespace musicmaker
