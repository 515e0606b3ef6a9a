// Audio clips read their length from the wave header; a damaged file is refused with a line that says
// what is wrong.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/media/AudioClip.h"
#include "engine/scene/Assets.h"
#include "support/TestWorld.h"

namespace {

// Low byte first, as wave files store numbers: 22050 is 0x5622 and is written as 22 56.
void put16(std::string& s, uint16_t v) {
  s += char(v & 0xff);
  s += char(v >> 8);
}
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
}

// Describes a wave file to build; the defaults make a valid one. The table below uses designated
// initializers, which must follow the order of these fields, so reordering them breaks the build.
struct WavSpec {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  uint32_t dataBytes = 22050;   // 0.5 s of 16-bit mono at 22050 Hz
  bool listChunkFirst = false;  // an odd-sized chunk before the format (padding must be skipped)
  bool withFormat = true;
  bool withData = true;
  int32_t dataSizeLie = 0;  // bytes the data header claims beyond what is written
};

// Builds the file in memory chunk by chunk. The body is finished first because the RIFF header
// needs its size.
std::string wav(const WavSpec& w) {
  std::string body = "WAVE";
  if (w.listChunkFirst) {
    body += "LIST";
    // The size counts the three content bytes and leaves out the pad byte; a reader that ignores
    // padding would look for the next chunk one byte too early.
    put32(body, 3);
    body += "abc";
    // Added as a character, since the literal "\0" would append nothing.
    body += '\0';  // pad byte
  }
  if (w.withFormat) {
    body += "fmt ";
    put32(body, 16);
    put16(body, w.format);
    put16(body, w.channels);
    put32(body, w.rate);
    // Bytes for one sample on all channels: 2 channels of 32 bits give 8, and at 48000 Hz a byte
    // rate of 384000.
    const uint16_t block = uint16_t(w.channels * w.bits / 8);
    put32(body, w.rate * block);
    put16(body, block);
    put16(body, w.bits);
  }
  if (w.withData) {
    body += "data";
    // Summed in 64 bits with a sign, so the claimed size may also be smaller than the real one.
    put32(body, uint32_t(int64_t(w.dataBytes) + w.dataSizeLie));
    body += std::string(w.dataBytes, '\0');
  }
  std::string file = "RIFF";
  // The size covers "WAVE" and the chunks but not the 8 bytes of "RIFF" and the size itself.
  put32(file, uint32_t(body.size()));
  return file + body;
}

struct ClipCase {
  const char* name;
  WavSpec spec;
  double length;      // expected, when `error` is empty
  const char* error;  // expected part of the error
};

class AudioClipFiles : public ::testing::TestWithParam<ClipCase> {};

TEST_P(AudioClipFiles, LengthFromTheHeaderOrAClearError) {
  const ClipCase& c = GetParam();
  // Declared before the world and so destroyed after it; the content folder exists for as long as
  // the world does.
  test::TempDir content;
  content.write(std::string("audio/") + c.name + ".wav", wav(c.spec));
  test::TestWorld w(test::withContent(content.path()));
  std::string error;
  auto p = w->assets().get(typeid(eng::AudioClip), c.name, error);
  if (std::string(c.error).empty()) {
    ASSERT_TRUE(p) << error;
    // The lookup returns an untyped pointer; the cast is valid because the type asked for was
    // AudioClip.
    auto clip = std::static_pointer_cast<const eng::AudioClip>(p);
    EXPECT_NEAR(clip->length, c.length, 1e-9);
    EXPECT_EQ(clip->file.filename(), std::string(c.name) + ".wav");
  } else {
    EXPECT_FALSE(p);
    EXPECT_NE(error.find(std::string("audio clip '") + c.name + "' cannot be loaded"), std::string::npos)
        << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The name of a case is also its file name and its test name, so it may hold only letters and
// digits. Two lengths by hand: 22050 bytes at 44100 bytes per second last 0.5 s, and 768000 bytes
// at 384000 last 2 s. The truncated case claims 22050 + 1000 = 23050 bytes.
INSTANTIATE_TEST_SUITE_P(
    Headers, AudioClipFiles,
    ::testing::Values(ClipCase{"mono", {}, 0.5, ""},
                      ClipCase{
                          "stereoFloat",
                          {.format = 3, .channels = 2, .rate = 48000, .bits = 32, .dataBytes = 48000 * 8 * 2},
                          2.0,
                          ""},
                      ClipCase{"chunkBeforeFormat", {.listChunkFirst = true}, 0.5, ""},
                      ClipCase{"empty", {.dataBytes = 0}, 0.0, ""},
                      ClipCase{"compressed", {.format = 2}, 0, "unsupported sample format 2"},
                      ClipCase{"noFormat", {.withFormat = false}, 0, "before the format chunk"},
                      ClipCase{"noData", {.withData = false}, 0, "no sample data chunk"},
                      ClipCase{"truncated", {.dataSizeLie = 1000}, 0, "claims 23050 bytes"},
                      ClipCase{"silentRate", {.rate = 0}, 0, "no channels, sample rate or byte rate"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, NotAWaveFileIsNamedByTheContentCheck) {
  test::TempDir content;
  content.write("audio/text.wav", "hello, not a sound");
  test::TestWorld w(test::withContent(content.path()));
  // The check goes over the content without a scene asking for the clip, and the one bad file must
  // give exactly one problem.
  auto problems = w->assets().checkAll();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("text.wav: not a RIFF/WAVE file"), std::string::npos) << problems[0];
}

}  // namespace
