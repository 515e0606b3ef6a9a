/*
 * Gets a clip's length and format from a .wav header without decoding samples. The loader checks
 * the RIFF/WAVE signature, then walks the chunks until it meets the sample data, whose declared
 * size divided by the format chunk's byte rate gives the length. The format chunk must therefore
 * come first. Every failure sets the error text and returns null, so a half-filled clip never gets
 * out.
 */
#include "engine/media/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/Str.h"

namespace eng {
namespace {

// Builds the value byte by byte, lowest first, so the result does not depend on the host's byte
// order. Each byte is widened before its shift, which keeps the top one out of a signed int's sign
// bit.
uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
  return uint16_t(p[0] | p[1] << 8);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return nullptr;
  }
  std::error_code ec;
  const uint64_t fileSize = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot be read";
    return nullptr;
  }
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }

  auto clip = std::make_shared<AudioClip>();
  clip->file = file;
  bool haveFormat = false;
  uint32_t byteRate = 0;
  uint64_t pos = 12;
  // Walk the chunks; each is an 8-byte header and a body padded to an even size. Only "fmt " is read;
  // everything else is skipped by its declared size.
  while (pos + 8 <= fileSize) {
    unsigned char ch[8];
    // Seeks for every chunk because reading a format body leaves the stream inside it, and an
    // extended format chunk is longer than the 16 bytes read.
    in.seekg(static_cast<std::streamoff>(pos));
    if (!in.read(reinterpret_cast<char*>(ch), 8)) break;
    const uint32_t size = le32(ch + 4);
    const uint64_t body = pos + 8;
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) {
        error = str("format chunk at byte ", pos, " is too short");
        return nullptr;
      }
      const uint16_t format = le16(fmt);
      if (format != kFormatPcm && format != kFormatFloat && format != kFormatExtensible) {
        error = str("unsupported sample format ", format, " (PCM or float samples expected)");
        return nullptr;
      }
      clip->channels = le16(fmt + 2);
      clip->sampleRate = static_cast<int>(le32(fmt + 4));
      byteRate = le32(fmt + 8);
      clip->bitsPerSample = le16(fmt + 14);
      // A zero byte rate must stop here, as the length is later divided by it.
      if (clip->channels == 0 || clip->sampleRate == 0 || byteRate == 0) {
        error = str("format chunk at byte ", pos, " has no channels, sample rate or byte rate");
        return nullptr;
      }
      haveFormat = true;
    } else if (std::memcmp(ch, "data", 4) == 0) {
      if (!haveFormat) {
        error = "sample data comes before the format chunk";
        return nullptr;
      }
      // The sum is 64-bit, so a huge declared size cannot wrap around and pass.
      if (body + size > fileSize) {
        error = str("sample data claims ", size, " bytes but the file ends after ", fileSize - body);
        return nullptr;
      }
      // For example, 88200 bytes at 176400 bytes per second last 0.5 s.
      clip->length = static_cast<double>(size) / static_cast<double>(byteRate);
      return clip;
    }
    // An odd size skips one pad byte: a 5-byte body at 20 puts the next header at 26.
    pos = body + size + (size & 1u);
  }
  error = haveFormat ? "no sample data chunk" : "no format chunk";
  return nullptr;
}

std::shared_ptr<const AudioClip> AudioClip::ofLength(double seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->length = seconds < 0 ? 0 : seconds;
  clip->sampleRate = 44100;
  clip->channels = 1;
  clip->bitsPerSample = 16;
  return clip;
}

}  // namespace eng
