/*
 * Keeps integer settings in memory and saves them as a checksummed text file with one backup. The
 * constructor loads the current file, or else the backup; setters change only the map and mark it
 * dirty, and flush() serializes the map and replaces the file when that mark is set. serialize()
 * and parse() must agree on the format, because parse() rejects the whole text at the first
 * mismatch. The static Prefs functions pass game code through to the current world's store.
 */
#include "engine/platform/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace eng {
namespace {

constexpr std::string_view kHeader = "curbside-preferences 1";

// The common CRC-32 in its reflected form, taken a byte at a time through a table that the first
// call builds.
uint32_t crc32(std::string_view data) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : data) c = table[(c ^ ch) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Escapes what would break the line format: a tab ends the key, a newline ends the entry, and '%'
// starts an escape. A key of a, tab, b becomes a%09b.
std::string escapeKey(std::string_view key) {
  std::string out;
  for (unsigned char c : key) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r' || c < 0x20) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Reverses escapeKey() and also takes lowercase hex digits. On failure `out` holds only part of
// the key, so the caller must not use it.
bool unescapeKey(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // Both digits must exist: "%0" at i = 0 gives 2 >= 2 and fails, while "%09" gives 2 < 3 and
    // goes on.
    if (i + 2 >= in.size()) return false;
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    int hi = hex(in[i + 1]), lo = hex(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Accepts an optional minus and decimal digits, with no plus sign or spaces, and leaves `out`
// untouched on failure. Eleven characters are just enough for -2147483648, and with that limit the
// long long sum cannot overflow before the range check.
bool parseInt(std::string_view s, int& out) {
  if (s.empty() || s.size() > 11) return false;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-') {
    neg = true;
    i = 1;
    if (s.size() == 1) return false;
  }
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  if (neg) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// The flags let a directory be opened as well, which is how writeAtomically() syncs the data
// folder.
bool fsyncPath(const std::filesystem::path& p, int flags) {
  int fd = ::open(p.c_str(), flags);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::string readAll(const std::filesystem::path& p, bool& ok) {
  std::ifstream in(p, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// A variable that is set but empty counts as unset. Without any of them, the folder is relative to
// the working directory.
std::filesystem::path PreferenceStore::resolveDataDir(const std::filesystem::path& explicitDir) {
  if (!explicitDir.empty()) return explicitDir;
  if (const char* d = std::getenv("CURBSIDE_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "curbside";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/curbside";
  return std::filesystem::path(".curbside");
}

PreferenceStore::PreferenceStore(std::filesystem::path dataDir) : dir_(std::move(dataDir)) {
  load();
}

PreferenceStore::~PreferenceStore() {
  flush();
}

// The map is sorted, so equal values give equal bytes. The checksum covers the header and the
// entries but not the end line, which carries the entry count and the checksum itself.
std::string PreferenceStore::serialize(const Values& values) {
  std::string body(kHeader);
  body += '\n';
  for (auto& [k, v] : values) body += str(escapeKey(k), '\t', v, '\n');
  char tail[64];
  std::snprintf(tail, sizeof tail, "end %zu %08x\n", values.size(), crc32(body));
  return body + tail;
}

std::optional<PreferenceStore::Values> PreferenceStore::parse(std::string_view text, std::string& error) {
  if (text.empty()) {
    error = "the file is empty";
    return std::nullopt;
  }
  // Searching from the back finds the real marker even when a key contains "end ", because
  // serialize() writes the marker last. It also has to start a line.
  size_t endPos = text.rfind("end ");
  if (endPos == std::string_view::npos || (endPos > 0 && text[endPos - 1] != '\n')) {
    error = "the end marker is missing (truncated?)";
    return std::nullopt;
  }
  std::string_view body = text.substr(0, endPos);
  std::string_view tail = text.substr(endPos);
  // A file cut off inside its last line has lost this newline.
  if (tail.empty() || tail.back() != '\n') {
    error = "the end marker is incomplete (truncated?)";
    return std::nullopt;
  }
  tail.remove_suffix(1);
  // Position 4 is just past "end ", so this finds the space between count and checksum; with a
  // count of 12 it is at position 6.
  size_t sp = tail.find(' ', 4);
  if (sp == std::string_view::npos) {
    error = "the end marker is malformed";
    return std::nullopt;
  }
  std::string_view countText = tail.substr(4, sp - 4);
  std::string_view crcText = tail.substr(sp + 1);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%08x", crc32(body));
  if (crcText != expected) {
    error = "the checksum does not match";
    return std::nullopt;
  }
  // The newline test matters: a header ending in 10 instead of 1 would pass the prefix comparison
  // alone.
  if (body.substr(0, kHeader.size()) != kHeader || body.size() <= kHeader.size() ||
      body[kHeader.size()] != '\n') {
    error = "not a preferences file";
    return std::nullopt;
  }
  Values values;
  std::string_view rest = body.substr(kHeader.size() + 1);
  // Entries begin on the second line of the file; the number serves only the error messages.
  int line = 2;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    if (nl == std::string_view::npos) {
      error = str("line ", line, " is not terminated");
      return std::nullopt;
    }
    std::string_view l = rest.substr(0, nl);
    rest.remove_prefix(nl + 1);
    size_t tab = l.find('\t');
    std::string key;
    int value = 0;
    if (tab == std::string_view::npos || !unescapeKey(l.substr(0, tab), key) ||
        !parseInt(l.substr(tab + 1), value)) {
      error = str("line ", line, " is not KEY<tab>NUMBER");
      return std::nullopt;
    }
    values[key] = value;
    ++line;
  }
  int count = -1;
  // Repeated keys collapse into one map entry, so a count that includes each of their lines does
  // not match.
  if (!parseInt(countText, count) || count != static_cast<int>(values.size())) {
    error = "the entry count does not match";
    return std::nullopt;
  }
  return values;
}

// Renames instead of deleting, so the damaged content stays available. If the stamped name is
// already taken, -1, -2 and so on are added until a free one is found.
void PreferenceStore::moveAside(const std::filesystem::path& file) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::filesystem::path target = file;
  target += str(".damaged-", stamp);
  std::error_code ec;
  for (int i = 1; std::filesystem::exists(target, ec); ++i) {
    target = file;
    target += str(".damaged-", stamp, "-", i);
  }
  std::filesystem::rename(file, target, ec);
  if (ec) Log::error(str("cannot move the damaged file ", file.string(), " aside: ", ec.message()));
}

// Tries the current file, then the backup, and otherwise leaves the map empty. A file that fails
// is moved aside first, so a later save cannot turn it into the backup.
void PreferenceStore::load() {
  std::error_code ec;
  std::filesystem::path main = file(), backup = backupFile();
  bool mainExists = std::filesystem::exists(main, ec);
  bool backupExists = std::filesystem::exists(backup, ec);
  std::string mainProblem;
  if (mainExists) {
    bool ok = false;
    std::string text = readAll(main, ok);
    if (ok) {
      if (auto v = parse(text, mainProblem)) {
        values_ = std::move(*v);
        return;
      }
    } else {
      mainProblem = "it cannot be read";
    }
    moveAside(main);
  }
  // A backup without a current file is what a stop between the two renames in writeAtomically()
  // leaves behind, so it is loaded without logging an error.
  if (backupExists) {
    bool ok = false;
    std::string text = readAll(backup, ok);
    std::string backupProblem;
    if (ok) {
      if (auto v = parse(text, backupProblem)) {
        values_ = std::move(*v);
        if (mainExists)
          Log::error(str("preferences file ", main.string(), " is damaged (", mainProblem,
                         "); moved it aside and using the last good copy"));
        dirty_ = true;  // make the good copy the current file again
        return;
      }
    }
    moveAside(backup);
    if (mainExists) {
      Log::error(str("preferences file ", main.string(), " is damaged (", mainProblem,
                     ") and so is its copy; moved both aside and starting afresh"));
      return;
    }
  }
  if (mainExists)
    Log::error(str("preferences file ", main.string(), " is damaged (", mainProblem,
                   "); moved it aside and starting afresh (there is no earlier copy)"));
}

bool PreferenceStore::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

int PreferenceStore::getInt(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

// Setting the value a key already has causes no write. Storing 0 under a missing key is still a
// change, because hasKey() then becomes true.
void PreferenceStore::setInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = value;
  dirty_ = true;
}

void PreferenceStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

// After a failure dirty_ stays set, so the next call tries again, and writeFailing_ limits a
// lasting failure to one log line until a write succeeds.
bool PreferenceStore::flush() {
  if (!dirty_) return true;
  std::string error;
  if (!writeAtomically(serialize(values_), error)) {
    if (!writeFailing_) Log::error(str("cannot save preferences in ", dir_.string(), ": ", error));
    writeFailing_ = true;
    return false;
  }
  writeFailing_ = false;
  dirty_ = false;
  return true;
}

bool PreferenceStore::writeAtomically(const std::string& text, std::string& error) {
  std::error_code ec;
  // The folder is created on the first write, not on loading, so a store that is only read leaves
  // no folder behind. Mode 0700 limits it to its owner.
  if (!dirReady_) {
    std::filesystem::create_directories(dir_, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
    ::chmod(dir_.c_str(), 0700);
    dirReady_ = true;
  }
  std::filesystem::path tmp = dir_ / "prefs.tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    // write() may take only part of the text, so `done` advances by what it took; a call
    // interrupted by a signal is repeated.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The content has to reach the disk before the renames, or a crash could leave the current name
  // on an incomplete file.
  if (::fsync(fd) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  ::close(fd);
  // The current file becomes the backup; between the two renames only the backup exists, which load()
  // accepts. Each file on disk is always a complete state that was set.
  if (std::filesystem::exists(file(), ec)) {
    // If an earlier attempt stopped after this rename, there is no current file now and the step
    // is skipped, which keeps the good backup from being lost.
    if (::rename(file().c_str(), backupFile().c_str()) != 0) {
      error = std::strerror(errno);
      return false;
    }
  }
  if (::rename(tmp.c_str(), file().c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  // Makes the renames themselves durable. Its result does not affect the return value, as the new
  // file is already in place.
  fsyncPath(dir_, O_RDONLY | O_DIRECTORY);
  return true;
}

bool Prefs::hasKey(std::string_view key) {
  return World::current().prefs().hasKey(key);
}
int Prefs::getInt(std::string_view key) {
  return World::current().prefs().getInt(key);
}
void Prefs::setInt(std::string_view key, int value) {
  World::current().prefs().setInt(key, value);
}

}  // namespace eng
