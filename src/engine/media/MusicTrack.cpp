/*
 * Reads just enough of an Ogg Vorbis file to know its sample rate, length and loop, without
 * decoding sound. load() holds the whole file in memory, has OggReader put the first two packets
 * together from the pages, takes the rate from the first and the loop comments from the second,
 * then finds the length by searching back from the end of the file. The first failure stops it
 * with a null result and a message in the shared error string.
 */
#include "MusicTrack.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Str.h"

namespace eng {
namespace {

// Built byte by byte, so the result does not depend on the machine's byte order or on the
// alignment of p.
uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t le64(const unsigned char* p) {
  return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
}

// Digits only, so a sign, a space or an empty text is refused. At most 15 digits always fit a long
// long, which keeps std::stoll from throwing.
bool toCount(const std::string& s, long long& out) {
  if (s.empty() || s.size() > 15) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::stoll(s);
  return true;
}

// The pages of an Ogg stream, walked from the start. Only what the headers and the length need.
struct OggReader {
  const std::vector<unsigned char>& data;
  std::string& error;

  // Appends the packets that complete within the first pages to `packets`, until `want` of them.
  bool firstPackets(size_t want, std::vector<std::string>& packets) {
    // partial lives outside the page loop because a packet may begin on one page and end on a
    // later one.
    size_t pos = 0;
    std::string partial;
    while (packets.size() < want) {
      if (pos + 27 > data.size() || std::memcmp(&data[pos], "OggS", 4) != 0) {
        error = str("no Ogg page at byte ", pos, " (the headers end early)");
        return false;
      }
      // A page header is 27 bytes, the last of them the number of segments; that many length bytes
      // follow, then the body.
      const size_t segments = data[pos + 26];
      if (pos + 27 + segments > data.size()) {
        error = str("the Ogg page at byte ", pos, " is cut short");
        return false;
      }
      size_t body = pos + 27 + segments;
      for (size_t i = 0; i < segments; ++i) {
        const size_t len = data[pos + 27 + i];
        if (body + len > data.size()) {
          error = str("the Ogg page at byte ", pos, " is cut short");
          return false;
        }
        partial.append(reinterpret_cast<const char*>(&data[body]), len);
        body += len;
        // A segment of 255 bytes means the packet goes on; a shorter one ends it. A packet of 300
        // bytes is stored as 255 and 45, one of exactly 255 as 255 and 0.
        if (len < 255) {
          packets.push_back(std::move(partial));
          partial.clear();
          if (packets.size() == want) return true;
        }
      }
      pos = body;
    }
    return true;
  }

  // The granule position of the last page: the number of samples in the stream.
  bool lastGranule(int64_t& out) {
    // Starts at the last place a 27-byte header could fit and steps back. The reads stay in bounds
    // because load() has already turned away data shorter than that. Flag 0x04 marks the page that
    // ends the stream, and its granule position is the 8 bytes from offset 6.
    for (size_t pos = data.size() >= 27 ? data.size() - 27 : 0;; --pos) {
      if (std::memcmp(&data[pos], "OggS", 4) == 0 && (data[pos + 5] & 0x04)) {
        out = static_cast<int64_t>(le64(&data[pos + 6]));
        return true;
      }
      if (pos == 0) break;
    }
    error = "no last Ogg page (the file is cut short)";
    return false;
  }
};

}  // namespace

std::shared_ptr<const MusicTrack> MusicTrack::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return nullptr;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 27 || std::memcmp(data.data(), "OggS", 4) != 0) {
    error = "not an Ogg file";
    return nullptr;
  }
  OggReader ogg{data, error};
  std::vector<std::string> packets;
  if (!ogg.firstPackets(2, packets)) return nullptr;
  const std::string& id = packets[0];
  if (id.size() < 30 || id.compare(0, 7, "\x01vorbis") != 0) {
    error = "not Ogg Vorbis (the first packet is no Vorbis identification header)";
    return nullptr;
  }
  auto track = std::make_shared<MusicTrack>();
  track->file = file;
  // The rate follows 7 bytes of packet type and name, 4 of version and 1 of channel count, hence
  // offset 12. A value too big for int turns negative here and fails the range check below.
  track->sampleRate = static_cast<int>(le32(reinterpret_cast<const unsigned char*>(id.data()) + 12));
  if (track->sampleRate <= 0 || track->sampleRate > 384000) {
    error = str("the sample rate ", track->sampleRate, " is out of range");
    return nullptr;
  }

  const std::string& comments = packets[1];
  // Reads four bytes with no bounds check of its own, so each use has to come after a size test.
  auto u = [&](size_t at) { return le32(reinterpret_cast<const unsigned char*>(comments.data()) + at); };
  if (comments.size() < 11 || comments.compare(0, 7, "\x03vorbis") != 0) {
    error = "the second packet is no Vorbis comment header";
    return nullptr;
  }
  size_t at = 7;
  const uint64_t vendor = u(at);
  at += 4 + vendor;
  if (at + 4 > comments.size()) {
    error = "the comment header is cut short";
    return nullptr;
  }
  const uint32_t count = u(at);
  at += 4;
  // -1 stands for "not given", which toCount() can never produce.
  long long loopStart = -1, loopLength = -1, loopEnd = -1;
  for (uint32_t i = 0; i < count; ++i) {
    // The order of the two tests matters: the length may be read only once its four bytes are
    // known to be there.
    if (at + 4 > comments.size() || at + 4 + u(at) > comments.size()) {
      error = "the comment header is cut short";
      return nullptr;
    }
    const std::string c = comments.substr(at + 4, u(at));
    // Moves on before the entry is looked at, so the continue below cannot stall on an entry
    // without '='.
    at += 4 + c.size();
    const size_t eq = c.find('=');
    if (eq == std::string::npos) continue;
    std::string key = c.substr(0, eq);
    // Comment names are matched without regard to case, so "LoopStart" works as well.
    for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    long long* slot = key == "LOOPSTART"    ? &loopStart
                      : key == "LOOPLENGTH" ? &loopLength
                      : key == "LOOPEND"    ? &loopEnd
                                            : nullptr;
    if (slot && !toCount(c.substr(eq + 1), *slot)) {
      error = str("comment ", key, " is '", c.substr(eq + 1), "', not a number of samples");
      return nullptr;
    }
  }

  int64_t granule = 0;
  if (!ogg.lastGranule(granule)) return nullptr;
  // A negative position is refused here along with zero.
  if (granule <= 0) {
    error = "the stream holds no samples";
    return nullptr;
  }
  track->samples = granule;
  // An explicit LOOPLENGTH wins over LOOPEND. With LOOPSTART 1000 and LOOPEND 5000 the length
  // becomes 4000; an end before the start gives a negative length, refused below.
  if (loopLength < 0 && loopEnd >= 0 && loopStart >= 0) loopLength = loopEnd - loopStart;
  if (loopStart >= 0 || loopLength >= 0) {
    if (loopStart < 0 || loopLength <= 0) {
      error = "LOOPSTART and LOOPLENGTH (or LOOPEND) come together, the length above 0";
      return nullptr;
    }
    // Neither number has more than 15 digits, so the sum cannot overflow.
    if (loopStart + loopLength > track->samples) {
      error = str("the loop (LOOPSTART ", loopStart, ", LOOPLENGTH ", loopLength, ") runs past the end (",
                  track->samples, " samples)");
      return nullptr;
    }
    track->loopStart = loopStart;
    track->loopLength = loopLength;
  }
  return track;
}

std::shared_ptr<const MusicTrack> MusicTrack::ofLength(double seconds, double loopStart, double loopLength) {
  auto t = std::make_shared<MusicTrack>();
  // One sample is one millisecond, so 2.5 seconds become 2500 samples.
  t->sampleRate = 1000;
  t->samples = std::llround(seconds * 1000);
  if (loopLength > 0) {
    t->loopStart = std::llround(loopStart * 1000);
    t->loopLength = std::llround(loopLength * 1000);
  }
  return t;
}

}  // namespace eng
