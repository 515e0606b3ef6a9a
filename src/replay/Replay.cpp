/*
 * Turns a recorded run into a compact, checksummed byte string and back, and stores it on disk.
 * encode builds the payload in one Writer and wraps it with header and checksum in another; decode
 * tests the wrapping first and only then parses the payload through a Reader, whose failure flag
 * it checks at the end. Each write function has a reading twin that must take the same fields in
 * the same order and width, so a change to one needs the same change in the other and a new
 * kFileVersion. contentVersion supplies the number that ties a file to its content.
 */
#include "replay/Replay.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>
#include <type_traits>

#include "engine/core/Str.h"

namespace replay {
namespace {

constexpr char kMagic[8] = {'C', 'U', 'R', 'B', 'R', 'P', 'L', 'Y'};
// Magic, file version, content version and payload length: 22 bytes, so the payload starts at
// offset 22.
constexpr size_t kHeaderSize = 8 + 2 + 8 + 4;
// A run of more than kMaxFrames frames, or a path longer than this, is damage.
constexpr uint64_t kMaxCount = kMaxFrames;
// Reader::text applies this limit to every string, so it also bounds the scene name and the
// preference keys.
constexpr uint64_t kMaxPath = 4096;

// Frame mask bits: which parts of the input differ from the frame before.
enum : uint8_t {
  kDt = 1,
  kThrottle = 2,
  kReverse = 4,
  kSteering = 8,
  kHandBrake = 16,  // the hand brake flipped
  kEvents = 32,
  kEnd = 128,
};

class Writer {
 public:
  std::vector<uint8_t> bytes;
  void u8(uint8_t v) { bytes.push_back(v); }
  // Writes the n low bytes, lowest first, whatever the machine's own byte order: raw(0x0102, 2)
  // gives 02 01.
  void raw(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Seven bits a byte, lowest group first, with the top bit set while more follow: 300 becomes AC
  // 02, and values below 128 take one byte.
  void varint(uint64_t v) {
    while (v >= 0x80) {
      bytes.push_back(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    bytes.push_back(static_cast<uint8_t>(v));
  }
  // Moves the sign into the lowest bit so that small negative numbers stay short too: 0, -1, 1, -2
  // become 0, 1, 2, 3. The right shift of a negative number yields all ones, which flips the other
  // bits.
  void zigzag(int64_t v) { varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  void f32(float v) { raw(std::bit_cast<uint32_t>(v), 4); }
  void f64(double v) { raw(std::bit_cast<uint64_t>(v), 8); }
  void text(const std::string& s) {
    varint(s.size());
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  void keys(const std::vector<uint8_t>& ks) {
    varint(ks.size());
    bytes.insert(bytes.end(), ks.begin(), ks.end());
  }
};

// Reads what Writer wrote; any read past the end or out of range marks it failed and yields zeros, so
// a damaged payload is found once, at the end, instead of at every read.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return p_ == end_; }
  void fail() { ok_ = false; }
  uint8_t u8() {
    if (p_ >= end_) return fail(), 0;
    return *p_++;
  }
  uint64_t raw(int n) {
    // Tested before any byte is taken, so a value cut off by the end of the payload is never half
    // read.
    if (end_ - p_ < n) return fail(), 0;
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(*p_++) << (8 * i);
    return v;
  }
  uint64_t varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = u8();
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    // Ten groups of seven bits cover 64 bits; a tenth byte that still announces another is damage.
    // A read past the end cannot loop here, because u8 then yields 0, which has no continuation
    // bit.
    return fail(), 0;
  }
  // Every length read from the payload goes through a limit before it drives a loop or an
  // allocation. A count over the limit fails the reader and becomes 0, so the caller's loop does
  // not run.
  uint64_t count(uint64_t max) {
    const uint64_t n = varint();
    if (n > max) return fail(), 0;
    return n;
  }
  int64_t zigzag() {
    const uint64_t v = varint();
    // Undoes Writer::zigzag: 3 gives 1 from the shift, and the odd lowest bit flips it to -2.
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
  }
  float f32() { return std::bit_cast<float>(static_cast<uint32_t>(raw(4))); }
  double f64() { return std::bit_cast<double>(raw(8)); }
  std::string text() {
    const uint64_t n = count(kMaxPath);
    if (static_cast<uint64_t>(end_ - p_) < n) return fail(), std::string();
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }
  std::vector<uint8_t> keys() {
    const uint64_t n = count(256);
    std::vector<uint8_t> ks;
    for (uint64_t i = 0; i < n && ok_; ++i) ks.push_back(u8());
    return ks;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
  bool ok_ = true;
};

// readStart mirrors this field by field. Nothing in the payload names or tags a field, so a change
// of order or width here shifts everything read after it.
void writeStart(Writer& w, const ReplayStart& s) {
  w.u8(static_cast<uint8_t>(s.kind));
  w.zigzag(s.id);
  w.zigzag(s.level);
  w.zigzag(s.taxi);
  w.text(s.scene);
  // Two booleans share one byte: bit 0 for the pending load, bit 1 for the ad manager.
  w.u8(static_cast<uint8_t>((s.loadPending ? 1 : 0) | (s.adsManagerAlive ? 2 : 0)));
  w.varint(s.clock.frame);
  w.f64(s.clock.time);
  w.f64(s.clock.unscaledTime);
  w.f64(s.clock.physicsAccumulator);
  w.f32(s.clock.timeScale);
  for (uint64_t v : s.random.s) w.raw(v, 8);
  w.raw(s.random.seed, 8);
  w.u8(s.random.seeded ? 1 : 0);
  for (uint64_t v : s.adRandom.s) w.raw(v, 8);
  w.raw(s.adRandom.seed, 8);
  w.u8(s.adRandom.seeded ? 1 : 0);
  w.varint(s.store.size());
  for (auto& [key, value] : s.store) {
    w.text(key);
    w.zigzag(value);
  }
  w.zigzag(s.pickPassengerCount);
  w.keys(s.heldKeys);
}

ReplayStart readStart(Reader& r) {
  ReplayStart s;
  const uint8_t kind = r.u8();
  // The cast below would accept any byte, so values beyond the last RunKind are refused first; a
  // new kind at the end of the enum has to move this bound.
  if (kind > static_cast<uint8_t>(RunKind::FreeRide)) r.fail();
  s.kind = static_cast<RunKind>(kind);
  s.id = static_cast<int>(r.zigzag());
  s.level = static_cast<int>(r.zigzag());
  s.taxi = static_cast<int>(r.zigzag());
  s.scene = r.text();
  const uint8_t flags = r.u8();
  s.loadPending = flags & 1;
  s.adsManagerAlive = flags & 2;
  s.clock.frame = r.varint();
  s.clock.time = r.f64();
  s.clock.unscaledTime = r.f64();
  s.clock.physicsAccumulator = r.f64();
  s.clock.timeScale = r.f32();
  for (uint64_t& v : s.random.s) v = r.raw(8);
  s.random.seed = r.raw(8);
  s.random.seeded = r.u8() != 0;
  for (uint64_t& v : s.adRandom.s) v = r.raw(8);
  s.adRandom.seed = r.raw(8);
  s.adRandom.seeded = r.u8() != 0;
  const uint64_t keys = r.count(100000);
  for (uint64_t i = 0; i < keys && r.ok(); ++i) {
    std::string key = r.text();
    s.store[key] = static_cast<int>(r.zigzag());
  }
  s.pickPassengerCount = static_cast<int>(r.zigzag());
  s.heldKeys = r.keys();
  return s;
}

// The frames, run-length and delta coded: each record is the number of frames that repeat the input
// before it (no events, nothing changed), then a mask of what changes in the next frame and the new
// values. A level played at a steady 60 frames a second with the pedals held is a few bytes a second.
void writeFrames(Writer& w, const std::vector<ReplayFrame>& frames) {
  w.varint(frames.size());
  // Both sides start from a default ReplayFrame, so a run that opens at exactly 1/60 s with no
  // input begins with repeats and no values. Changing those defaults changes what existing files
  // decode to.
  ReplayFrame prev;
  uint64_t same = 0;
  for (const ReplayFrame& f : frames) {
    // A frame with events always gets its own record, even when its driving input is unchanged,
    // because a repeat count cannot carry key presses or clicks.
    if (f.sameInputAs(prev) && !f.hasEvents()) {
      ++same;
      continue;
    }
    uint8_t mask = 0;
    if (f.dt != prev.dt) mask |= kDt;
    if (f.throttle != prev.throttle) mask |= kThrottle;
    if (f.reverse != prev.reverse) mask |= kReverse;
    if (f.steering != prev.steering) mask |= kSteering;
    if (f.handBrake != prev.handBrake) mask |= kHandBrake;
    if (f.hasEvents()) mask |= kEvents;
    // A hundred repeats followed by a new throttle value take 6 bytes: one for the count, one for
    // the mask and four for the float.
    w.varint(same);
    same = 0;
    w.u8(mask);
    if (mask & kDt) w.f64(f.dt);
    if (mask & kThrottle) w.f32(f.throttle);
    if (mask & kReverse) w.f32(f.reverse);
    if (mask & kSteering) w.f32(f.steering);
    if (mask & kEvents) {
      w.keys(f.presses);
      w.keys(f.releases);
      w.varint(f.clicks.size());
      for (auto& c : f.clicks) w.text(c);
    }
    prev = f;
    // Events belong to one frame only. Without clearing them, prev would no longer match what
    // readFrames repeats, which also drops them.
    prev.presses.clear();
    prev.releases.clear();
    prev.clicks.clear();
  }
  // The repeats after the last change still have to be written; the end mark then takes the place
  // of a mask.
  w.varint(same);
  w.u8(kEnd);
}

std::vector<ReplayFrame> readFrames(Reader& r) {
  const uint64_t total = r.count(kMaxCount);
  // Not reserved: a damaged count would claim memory before the frames behind it are found missing.
  std::vector<ReplayFrame> frames;
  ReplayFrame prev;
  while (r.ok()) {
    // Limited to the frames still missing, so a damaged count cannot grow the list past the total.
    // The size check further down keeps this subtraction from going below zero.
    const uint64_t same = r.count(total - frames.size());
    frames.insert(frames.end(), same, prev);
    const uint8_t mask = r.u8();
    if (mask == kEnd) break;
    // Refuses mask bits that no part of the input uses, the end mark combined with others, and a
    // further changed frame once the total is reached.
    if (mask & ~(kDt | kThrottle | kReverse | kSteering | kHandBrake | kEvents) || frames.size() >= total) {
      r.fail();
      break;
    }
    ReplayFrame f = prev;
    if (mask & kDt) f.dt = r.f64();
    if (mask & kThrottle) f.throttle = r.f32();
    if (mask & kReverse) f.reverse = r.f32();
    if (mask & kSteering) f.steering = r.f32();
    // The hand brake has no value in the file: its bit means it differs from the frame before, so
    // it is toggled.
    if (mask & kHandBrake) f.handBrake = !f.handBrake;
    if (mask & kEvents) {
      f.presses = r.keys();
      f.releases = r.keys();
      const uint64_t clicks = r.count(1000);
      for (uint64_t i = 0; i < clicks && r.ok(); ++i) f.clicks.push_back(r.text());
    }
    frames.push_back(f);
    prev = f;
    prev.presses.clear();
    prev.releases.clear();
    prev.clicks.clear();
  }
  if (frames.size() != total) r.fail();
  return frames;
}

// Poses as differences from the one before: the taxi moves a few centimetres a frame, so most are one
// or two bytes a number.
void writePoses(Writer& w, const std::vector<Pose>& poses) {
  w.varint(poses.size());
  // All zeros, including qw, which a default Pose would set to 32767. readPoses starts from the
  // same values; the two must agree or every pose comes out shifted.
  Pose prev{0, 0, 0, 0, 0, 0, 0};
  for (const Pose& p : poses) {
    // Widened to 64 bits before subtracting, since the difference of two 32-bit values may not fit
    // in 32 bits. Moving from 1480 to 1500 mm stores 20, which is one byte after zigzag.
    w.zigzag(int64_t{p.x} - prev.x);
    w.zigzag(int64_t{p.y} - prev.y);
    w.zigzag(int64_t{p.z} - prev.z);
    w.zigzag(int64_t{p.qx} - prev.qx);
    w.zigzag(int64_t{p.qy} - prev.qy);
    w.zigzag(int64_t{p.qz} - prev.qz);
    w.zigzag(int64_t{p.qw} - prev.qw);
    prev = p;
  }
}

std::vector<Pose> readPoses(Reader& r) {
  const uint64_t n = r.count(kMaxCount);
  std::vector<Pose> poses;
  Pose p{0, 0, 0, 0, 0, 0, 0};
  // Added modulo the field's width: a damaged difference wraps instead of overflowing.
  auto add = [&]<class T>(T& field) {
    using U = std::make_unsigned_t<T>;
    // For a 16-bit field, 32767 plus a difference of 1 becomes -32768. The unsigned detour is what
    // makes this wrap well defined.
    field = static_cast<T>(static_cast<U>(static_cast<U>(field) + static_cast<U>(r.zigzag())));
  };
  for (uint64_t i = 0; i < n && r.ok(); ++i) {
    add(p.x);
    add(p.y);
    add(p.z);
    add(p.qx);
    add(p.qy);
    add(p.qz);
    add(p.qw);
    poses.push_back(p);
  }
  return poses;
}

uint64_t readLE(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace

// The usual reflected CRC-32, one table lookup a byte. The table is built on the first call and
// shared by later ones.
uint32_t crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

std::vector<uint8_t> encode(const Replay& replay) {
  // Built apart from the header because the header holds the payload's length, which is known only
  // once everything is written.
  Writer payload;
  writeStart(payload, replay.start);
  writeFrames(payload, replay.frames);
  writePoses(payload, replay.poses);
  payload.zigzag(replay.outcome.completionSeconds);
  payload.varint(replay.outcome.completedFrames);
  payload.zigzag(replay.outcome.rides);
  payload.zigzag(replay.outcome.earnings);

  Writer w;
  w.bytes.insert(w.bytes.end(), kMagic, kMagic + 8);
  w.raw(kFileVersion, 2);
  w.raw(replay.contentVersion, 8);
  w.raw(payload.bytes.size(), 4);
  w.bytes.insert(w.bytes.end(), payload.bytes.begin(), payload.bytes.end());
  // The checksum is computed before its own four bytes are appended, so it covers the header and
  // the payload but not itself.
  w.raw(crc32(w.bytes.data(), w.bytes.size()), 4);
  return w.bytes;
}

std::optional<Replay> decode(const std::vector<uint8_t>& bytes, uint64_t expectedContent,
                             std::string& error) {
  // The size test comes first so that memcmp never reads past a short buffer. The smallest length
  // that passes is 26 bytes: the header and the checksum.
  if (bytes.size() < kHeaderSize + 4 || std::memcmp(bytes.data(), kMagic, 8) != 0) {
    error = bytes.size() >= 8 && std::memcmp(bytes.data(), kMagic, 8) == 0 ? "cut short: no whole header"
                                                                           : "not a replay file";
    return std::nullopt;
  }
  const auto version = static_cast<uint16_t>(readLE(bytes.data() + 8, 2));
  // Checked before length and checksum, because another file version may lay out the rest
  // differently and should be reported as such, not as damage.
  if (version != kFileVersion) {
    error = eng::str("made by another version of the game (file version ", version, "; this one plays ",
                     kFileVersion, ")");
    return std::nullopt;
  }
  const uint64_t content = readLE(bytes.data() + 10, 8);
  const uint64_t length = readLE(bytes.data() + 18, 4);
  // The length must match exactly: a payload of 100 bytes means a file of 126. This also keeps the
  // Reader below inside the buffer.
  if (bytes.size() != kHeaderSize + length + 4) {
    error = bytes.size() < kHeaderSize + length + 4
                ? eng::str("cut short: ", bytes.size(), " bytes of ", kHeaderSize + length + 4)
                : eng::str("damaged: ", bytes.size() - (kHeaderSize + length + 4), " bytes past its end");
    return std::nullopt;
  }
  const uint32_t stored = static_cast<uint32_t>(readLE(bytes.data() + bytes.size() - 4, 4));
  if (crc32(bytes.data(), bytes.size() - 4) != stored) {
    error = "damaged: its checksum does not match";
    return std::nullopt;
  }
  // Compared only after the checksum holds, so a changed bit in this field is reported as damage,
  // not as other content.
  if (content != expectedContent) {
    error = "recorded on other content (another city, taxis or levels); it cannot be played on this one";
    return std::nullopt;
  }
  Reader r(bytes.data() + kHeaderSize, length);
  Replay replay;
  replay.contentVersion = content;
  replay.start = readStart(r);
  replay.frames = readFrames(r);
  replay.poses = readPoses(r);
  replay.outcome.completionSeconds = static_cast<int>(r.zigzag());
  replay.outcome.completedFrames = r.varint();
  replay.outcome.rides = static_cast<int>(r.zigzag());
  replay.outcome.earnings = static_cast<int>(r.zigzag());
  // Failed reads gave zeros along the way, so nothing in replay counts until this test. Bytes left
  // over also mean that the reader and the data disagree.
  if (!r.ok() || !r.atEnd()) {
    error = "damaged: its contents do not parse";
    return std::nullopt;
  }
  return replay;
}

bool writeFile(const std::filesystem::path& file, const Replay& replay, std::string& error) {
  std::error_code ec;
  // An error here is not examined: if the folder is missing, opening the temporary file fails and
  // is reported below.
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::vector<uint8_t> bytes = encode(replay);
  const std::filesystem::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the stream is tested, because a full disk may show only when the buffered
    // bytes go out. The enclosing block closes the file before it is renamed.
    out.flush();
    if (!out) {
      error = eng::str("cannot write the replay ", file.string());
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  // The old replay stays in place until this step, so a failure before it costs only the temporary
  // file.
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    error = eng::str("cannot write the replay ", file.string(), ": ", ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::optional<Replay> readFile(const std::filesystem::path& file, uint64_t expectedContent,
                               std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = eng::str("replay ", file.string(), ": cannot be read");
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  // decode knows no file name, so its reason is collected separately and put behind the path.
  auto replay = decode(bytes, expectedContent, why);
  if (!replay) error = eng::str("replay ", file.string(), ": ", why);
  return replay;
}

uint64_t contentVersion(const std::filesystem::path& contentDir) {
  // The lock is held while hashing too, so a second caller waits for the result instead of reading
  // the same files again. A folder's number is kept for the life of the process; later edits to
  // its files do not change it.
  static std::mutex mutex;
  static std::map<std::filesystem::path, uint64_t> known;
  std::lock_guard lock(mutex);
  if (auto it = known.find(contentDir); it != known.end()) return it->second;
  // FNV-1a over the names and bytes of the files, in name order.
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&](const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<uint8_t>(p[i])) * 0x100000001b3ull;
  };
  std::vector<std::filesystem::path> files{contentDir / "scenes" / "GamePlay.json"};
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(contentDir / "templates", ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified and the hash depends on order, so the templates are sorted; the
  // scene stays first.
  std::sort(files.begin() + 1, files.end());
  std::vector<char> buffer(1 << 16);
  for (auto& f : files) {
    // Only the file name is mixed in, not the path, so the same content in another folder gives
    // the same number.
    const std::string name = f.filename().string();
    mix(name.data(), name.size());
    std::ifstream in(f, std::ios::binary);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      // The last, short read ends the loop but still delivers bytes; gcount says how many, so the
      // stale rest of the buffer stays out of the hash.
      mix(buffer.data(), static_cast<size_t>(in.gcount()));
    }
  }
  known[contentDir] = h;
  return h;
}

}  // namespace replay
