// The music maker: the score format, how a score is played out, the MIDI bytes, and that the music the
// game ships is what its scores give.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "MidiWriter.h"
#include "MusicRenderer.h"
#include "Performance.h"
#include "ScoreError.h"
#include "ScoreReader.h"
#include "engine/media/MusicTrack.h"

namespace {

using musicmaker::Note;
using musicmaker::Performance;
using musicmaker::Score;
using musicmaker::ScoreReader;

std::string readFile(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s.push_back(static_cast<char>(x));
  return s;
}

const std::filesystem::path kMusic = std::filesystem::path(CURBSIDE_CONTENT_DIR) / "music";

TEST(MidiWriter, WritesASmallLoopingScoreByteForByte) {
  const Score score = ScoreReader::read(R"(title T
tempo 120
meter 2
part p program 1 volume 100 pan 64 reverb 0 chorus 0 velocity 90 gate 0.5
pattern p m
  C4/4 E4
section a 1
  p m
loop a
)",
                                        "t.txt");
  const std::string expected =
      "MThd" + bytes({0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0}) +
      // The conductor: title, 120 bpm, 2/4, the loop markers, the end.
      "MTrk" + bytes({0, 0, 0, 0x31}) + bytes({0, 0xFF, 3, 1}) + "T" +
      bytes({0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20}) + bytes({0, 0xFF, 0x58, 4, 2, 2, 24, 8}) +
      bytes({0, 0xFF, 6, 9}) + "loopStart" + bytes({0x87, 0x40, 0xFF, 6, 7}) + "loopEnd" +
      bytes({0, 0xFF, 0x2F, 0}) +
      // The part: name, program 1 (0 on the wire), volume, pan, reverb, chorus; two notes at half length.
      "MTrk" + bytes({0, 0, 0, 0x30}) + bytes({0, 0xFF, 3, 1}) + "p" + bytes({0, 0xC0, 0}) +
      bytes({0, 0xB0, 7, 100, 0, 0xB0, 10, 64, 0, 0xB0, 91, 0, 0, 0xB0, 93, 0}) + bytes({0, 0x90, 60, 90}) +
      bytes({0x81, 0x70, 0x80, 60, 0}) + bytes({0x81, 0x70, 0x90, 64, 90}) +
      bytes({0x81, 0x70, 0x80, 64, 0}) + bytes({0x81, 0x70, 0xFF, 0x2F, 0});
  EXPECT_EQ(musicmaker::MidiWriter::write(score, Performance::play(score)), expected);
}

TEST(Performance, PlaysSwingHoldsTranspositionRestsAndAccents) {
  const Score score = ScoreReader::read(R"(title T
tempo 100
meter 4
swing 0.625
part lead program 81 velocity 80 gate 1
part drums drums velocity 100 gate 0.5
pattern lead riff
  C4/8 D4 E4/4 ~ r/8 G4!
pattern drums beat
  kick/4 snare? kick snare  # a mark is for its own token only
section a 2
  lead riff@2 -
  drums beat
loop a
)",
                                        "t.txt");
  const Performance perf = Performance::play(score);
  std::vector<std::tuple<int, int, int, int, int>> got;  // tick, length, channel, key, velocity
  for (const Note& n : perf.notes) got.emplace_back(n.tick, n.length, n.channel, n.key, n.velocity);
  // The second eighth of a beat falls at 0.625 of it (300 ticks), and note ends move with it; E4 is held
  // for a half; the lead's second bar is a rest; the drums go on through it on channel 10, not transposed.
  const std::vector<std::tuple<int, int, int, int, int>> want = {
      {0, 300, 0, 62, 80},     {0, 300, 9, 36, 100},   {300, 180, 0, 64, 80},   {480, 960, 0, 66, 80},
      {480, 300, 9, 38, 75},   {960, 300, 9, 36, 100}, {1440, 300, 9, 38, 100}, {1740, 180, 0, 69, 100},
      {1920, 300, 9, 36, 100}, {2400, 300, 9, 38, 75}, {2880, 300, 9, 36, 100}, {3360, 300, 9, 38, 100}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(perf.introTicks, 0);
  EXPECT_EQ(perf.loopTicks, 2 * 1920);
}

TEST(ScoreReader, NamesTheLineAndTheFaultOfABadScore) {
  const std::string head = "title T\ntempo 120\nmeter 4\npart p program 1\npart d drums\n";
  struct Case {
    std::string body;
    std::string message;
  };
  const Case cases[] = {
      {"pattern p m\n  C4/4 D4 E4\n", "t.txt:7: bar 1 of pattern 'm' lasts 3 quarter notes; the meter is 4"},
      {"pattern p m\n  H4/1\n", "t.txt:7: 'H4' is not a note"},
      {"pattern p m\n  C4/3\n", "t.txt:7: a length is /1, /2, /4, /8, /16 or /32, not '/3'"},
      {"pattern p m\n  C/1\n", "t.txt:7: note 'C' has no octave"},
      {"pattern d m\n  boom/1\n", "t.txt:7: 'boom' is not a note nor a drum"},
      {"pattern q m\n", "t.txt:6: pattern for an unknown part 'q'"},
      {"pattern p m\n  C4/1 | D4/1\nsection a 3\n  p m\nloop a\n",
       "t.txt:9: part 'p' runs past the end of section 'a' (4 bars of 3)"},
      {"section a 1\n  p nothing\nloop a\n", "t.txt:7: part 'p' has no pattern 'nothing'"},
      {"pattern d m\n  kick/1\nsection a 1\n  d m@2\nloop a\n",
       "t.txt:9: drum patterns cannot be transposed"},
      {"pattern p m\n  C4/1\nsection a 1\n  p m\nloop a b\n", "t.txt:10: unknown section 'b'"},
      {"volume 3\n", "t.txt:6: unknown statement 'volume'"},
      {"  C4/1\n", "t.txt:6: an indented line belongs under a 'pattern' or a 'section'"},
      {"tempo 900\n", "t.txt:6: the tempo must be a number from 20 to 300, not '900'"},
      {"", "t.txt:5: the score plays nothing"},
  };
  for (const Case& c : cases) {
    try {
      ScoreReader::read(head + c.body, "t.txt");
      ADD_FAILURE() << "no error for:\n" << c.body;
    } catch (const musicmaker::ScoreError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.body;
    }
  }
}

TEST(ScoreReader, ASharpIsANoteAndAHashAfterASpaceIsAComment) {
  const Score s = ScoreReader::read(
      "title T\npart p\npattern p m  # a riff\n  F#4/1 # held\nintro a\nsection a 1\n  p m\n", "t.txt");
  const Performance perf = Performance::play(s);
  ASSERT_EQ(perf.notes.size(), 1u);
  EXPECT_EQ(perf.notes[0].key, 66);
}

// The game's music: the MIDI files are what the scores give (run musicmaker after editing a score), the
// recordings carry the loop points the scores give (run it with --render), and every driving piece and
// the menu theme loop for at least a minute while the stings are short and played once.
TEST(MusicContent, RecordingsAndMidiFilesMatchTheirScores) {
  int looping = 0;
  uintmax_t bytesShipped = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kMusic / "scores")) {
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const Score score = ScoreReader::read(readFile(entry.path()), entry.path().string());
    EXPECT_EQ(readFile(kMusic / "midi" / (name + ".mid")),
              musicmaker::MidiWriter::write(score, Performance::play(score)))
        << "content/music/midi/" << name << ".mid is out of date: run musicmaker";
    std::string error;
    const auto track = eng::MusicTrack::load(kMusic / (name + ".ogg"), error);
    ASSERT_TRUE(track) << error;
    bytesShipped += std::filesystem::file_size(kMusic / (name + ".ogg"));
    const musicmaker::LoopPoints want = musicmaker::MusicRenderer::loopPoints(score);
    EXPECT_EQ(track->sampleRate, musicmaker::MusicRenderer::kSampleRate);
    EXPECT_EQ(track->loopStart, want.start);
    EXPECT_EQ(track->loopLength, want.length) << "the recording is out of date: run musicmaker --render";
    EXPECT_EQ(track->samples, want.total);
    if (score.loops()) {
      ++looping;
      EXPECT_GE(track->loopEndSeconds() - track->loopStartSeconds(), 60.0);
    } else {
      EXPECT_LT(track->length(), 15.0);
    }
  }
  EXPECT_GE(looping, 4);  // the menu theme and three driving tracks
  EXPECT_LT(bytesShipped, 8u << 20);
}

}  // namespace
