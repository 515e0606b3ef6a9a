// The music system: loops fold at their loop points, fades hand one piece to the next, ducking and pause;
// and music tracks read their length and loop points from the Ogg headers, refusing damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "engine/media/MusicSystem.h"
#include "engine/media/MusicTrack.h"
#include "support/TestWorld.h"

namespace {

using eng::Asset;
using eng::MusicSystem;
using eng::MusicTrack;

Asset<MusicTrack> track(const char* name, double seconds, double loopStart = 0, double loopLength = 0) {
  return {name, MusicTrack::ofLength(seconds, loopStart, loopLength)};
}

struct MusicSystemTest : ::testing::Test {
  test::TestWorld w;
  MusicSystem& music() { return w->system<MusicSystem>(); }
};

TEST_F(MusicSystemTest, ALoopRepeatsBetweenItsPointsAndAPiecePlayedOnceEnds) {
  auto song = track("song", 70, 5, 60);  // 5 s of intro, then 60 s round and round
  music().play(song);
  music().tick(64.0);
  EXPECT_NEAR(music().position(), 64.0, 1e-9);
  EXPECT_EQ(music().loopsPlayed(), 0);
  music().tick(2.0);  // past the loop's end at 65 s: back to 5 s + 1 s
  EXPECT_NEAR(music().position(), 6.0, 1e-9);
  EXPECT_EQ(music().loopsPlayed(), 1);
  music().tick(120.0);
  EXPECT_EQ(music().loopsPlayed(), 3);
  EXPECT_NEAR(music().playedSeconds(), 186.0, 1e-9);

  auto sting = track("sting", 4);
  music().play(sting, 0);
  const uint64_t serial = music().serial();
  music().tick(3.9);
  EXPECT_TRUE(music().playing());
  music().tick(0.2);
  EXPECT_FALSE(music().playing());
  EXPECT_NE(music().serial(), serial);  // the window stops the stream
}

TEST_F(MusicSystemTest, APieceFadesOutBeforeTheNextStartsAndAskingAgainChangesNothing) {
  auto a = track("a", 100, 0, 100), b = track("b", 100, 0, 100);
  music().play(a);
  const uint64_t first = music().serial();
  music().tick(10);
  music().play(a);  // what plays already: no restart
  EXPECT_EQ(music().serial(), first);
  EXPECT_NEAR(music().position(), 10.0, 1e-9);

  music().play(b, 2.0);
  music().tick(1.0);
  EXPECT_EQ(music().current(), a);
  EXPECT_NEAR(music().gain(), 0.5f, 1e-4);
  music().play(b, 2.0);  // already coming: the fade goes on
  music().tick(1.01);
  EXPECT_EQ(music().current(), b);
  EXPECT_EQ(music().position(), 0.0);
  EXPECT_FLOAT_EQ(music().gain(), 1.0f);

  // Asked for again while it fades out towards another piece, the one playing stays and comes back up.
  music().play(a, 2.0);
  music().tick(1.0);
  music().play(b);
  EXPECT_EQ(music().coming().get(), nullptr);
  music().tick(0.5);
  EXPECT_EQ(music().current(), b);
  EXPECT_NEAR(music().gain(), 0.75f, 1e-4);

  music().stop(0.5);
  music().tick(0.6);
  EXPECT_FALSE(music().playing());
}

TEST_F(MusicSystemTest, DuckingStepsDownAndBackAndPauseHoldsEverything) {
  auto a = track("a", 100, 0, 100);
  music().play(a);
  music().setVolume(0.8f);
  music().setDucked(true);
  music().tick(MusicSystem::kDuckSeconds / 2);
  EXPECT_NEAR(music().duckGain(), (1.0f + MusicSystem::kDuckGain) / 2, 1e-4);
  music().tick(MusicSystem::kDuckSeconds);
  EXPECT_FLOAT_EQ(music().gain(), 0.8f * MusicSystem::kDuckGain);

  music().setPaused(true);
  const double at = music().position();
  music().setDucked(false);
  music().tick(5.0);
  EXPECT_EQ(music().position(), at);
  EXPECT_FLOAT_EQ(music().duckGain(), MusicSystem::kDuckGain);
  music().setPaused(false);
  music().tick(MusicSystem::kDuckSeconds);
  EXPECT_FLOAT_EQ(music().gain(), 0.8f);
  EXPECT_NEAR(music().position(), at + MusicSystem::kDuckSeconds, 1e-6);
}

TEST_F(MusicSystemTest, KeepsRealTimeWhileTheGameStandsStill) {
  music().play(track("a", 100, 0, 100));
  w->setTimeScale(0);
  w.frames(60);
  EXPECT_NEAR(music().position(), 1.0, 1e-6);
}

// --- Ogg files -------------------------------------------------------------------------------------------

void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
}

// One Ogg page holding `packet` whole (the page's checksum is left 0: the reader does not check it).
std::string page(const std::string& packet, uint64_t granule, bool last) {
  std::string p = "OggS";
  p += char(0);
  p += char(last ? 4 : 0);
  put32(p, static_cast<uint32_t>(granule));
  put32(p, static_cast<uint32_t>(granule >> 32));
  put32(p, 1);  // serial
  put32(p, 0);  // sequence
  put32(p, 0);  // checksum
  std::string lacing;
  size_t n = packet.size();
  while (n >= 255) {
    lacing += char(255);
    n -= 255;
  }
  lacing += char(n);
  p += char(lacing.size());
  return p + lacing + packet;
}

std::string ogg(const std::vector<std::string>& comments, uint64_t samples, uint32_t rate = 44100) {
  std::string id = "\x01vorbis";
  put32(id, 0);
  id += char(2);
  put32(id, rate);
  id += std::string(30 - id.size(), '\0');
  std::string c = "\x03vorbis";
  put32(c, 4);
  c += "test";
  put32(c, static_cast<uint32_t>(comments.size()));
  for (auto& s : comments) {
    put32(c, static_cast<uint32_t>(s.size()));
    c += s;
  }
  return page(id, 0, false) + page(c, 0, false) + page(std::string(40, 'x'), samples, true);
}

TEST(MusicTrack, ReadsTheRateLengthAndLoopPointsOfAnOggFile) {
  test::TempDir dir;
  struct Case {
    std::string bytes;
    long long loopStart, loopLength;
  };
  const Case cases[] = {
      {ogg({"TITLE=x", "LOOPSTART=44100", "LOOPLENGTH=88200"}, 441000), 44100, 88200},
      {ogg({"loopstart=100", "LOOPEND=400"}, 1000), 100, 300},
      {ogg({"TITLE=a sting"}, 1000), 0, 0},
  };
  for (const Case& c : cases) {
    dir.write("m.ogg", c.bytes);
    std::string error;
    auto t = MusicTrack::load(dir.path() / "m.ogg", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->sampleRate, 44100);
    EXPECT_EQ(t->loopStart, c.loopStart);
    EXPECT_EQ(t->loopLength, c.loopLength);
    EXPECT_EQ(t->loops(), c.loopLength > 0);
  }
  dir.write("m.ogg", ogg({}, 441000));
  std::string error;
  EXPECT_DOUBLE_EQ(MusicTrack::load(dir.path() / "m.ogg", error)->length(), 10.0);
}

TEST(MusicTrack, RefusesADamagedFileWithALineThatSaysWhy) {
  test::TempDir dir;
  const std::string good = ogg({"LOOPSTART=10", "LOOPLENGTH=20"}, 1000);
  struct Case {
    std::string bytes, error;
  };
  const Case cases[] = {
      {"RIFF....WAVEfmt ", "not an Ogg file"},
      {good.substr(0, 40), "the Ogg page at byte 0 is cut short"},
      {page("\x01opus....", 0, false) + good.substr(58), "not Ogg Vorbis"},
      {ogg({"LOOPSTART=900", "LOOPLENGTH=200"}, 1000),
       "the loop (LOOPSTART 900, LOOPLENGTH 200) runs past the end (1000 samples)"},
      {ogg({"LOOPSTART=ten", "LOOPLENGTH=20"}, 1000), "comment LOOPSTART is 'ten', not a number of samples"},
      {ogg({"LOOPSTART=10"}, 1000), "LOOPSTART and LOOPLENGTH (or LOOPEND) come together"},
      {ogg({}, 0), "the stream holds no samples"},
  };
  for (const Case& c : cases) {
    dir.write("m.ogg", c.bytes);
    std::string error;
    EXPECT_FALSE(MusicTrack::load(dir.path() / "m.ogg", error)) << c.error;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
  }
}

}  // namespace
