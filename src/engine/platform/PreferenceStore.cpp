/*
 * Holds integer values in a map and mirrors them to a checksummed text file with one backup. The
 * constructor takes the lock before loading, because load() decides from access_ whether it may
 * move or remove files. Setters change just the map and dirty_; flush() then runs claimForWrite(),
 * serialize() and writeAtomically(). Loading goes the other way, through readFile() and parse(),
 * and turns to the backup when the main file yields no values.
 */
#include "engine/platform/PreferenceStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace eng {
namespace {

// parse() demands this exact first line, so changing it makes existing files count as damaged.
constexpr std::string_view kHeader = "curbside-preferences 1";

// Table-driven CRC-32 with the reflected polynomial, as zlib computes it: "123456789" gives
// cbf43926 and empty input gives 0.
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

// Reverses escapeKey(): "a%3Db" becomes "a=b", since 3 * 16 + 13 is 61. A '%' without two hex
// digits after it fails, and out may then hold part of the key.
bool unescapeKey(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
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

bool parseInt(std::string_view s, int& out) {
  // Eleven characters is the length of "-2147483648", and the cap keeps the sum below from
  // overflowing a long long.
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

bool fsyncPath(const std::filesystem::path& p, int flags) {
  int fd = ::open(p.c_str(), flags);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// What reading one of the store's files found. The file is read through one descriptor, so a writer
// renaming it away in the meantime cannot make a complete file look damaged.
struct FileRead {
  enum Kind { Missing, Text, NotAFile, Unreadable } kind = Missing;
  std::string text;
  std::string error;  // for NotAFile and Unreadable
};

FileRead readFile(const std::filesystem::path& p) {
  FileRead r;
  // O_NOFOLLOW fails with ELOOP when the last path part is a symbolic link, and O_NONBLOCK keeps
  // the open from hanging on a FIFO without a writer.
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return r;
    r.kind = FileRead::Unreadable;
    r.error = errno == ELOOP ? "it is a symbolic link" : str("it cannot be read: ", std::strerror(errno));
    return r;
  }
  struct stat st {};
  // Checked on the open descriptor, not the path, so the file tested is the file read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.kind = FileRead::NotAFile;
    r.error = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
    ::close(fd);
    return r;
  }
  r.kind = FileRead::Text;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.kind = FileRead::Unreadable;
      r.error = str("it cannot be read: ", std::strerror(errno));
      break;
    }
    if (n == 0) break;
    r.text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return r;
}

}  // namespace

// The first non-empty choice wins, and a variable set to an empty string counts as unset. The last
// resort is relative to the working directory.
std::filesystem::path PreferenceStore::resolveDataDir(const std::filesystem::path& explicitDir) {
  if (!explicitDir.empty()) return explicitDir;
  if (const char* d = std::getenv("CURBSIDE_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "curbside";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/curbside";
  return std::filesystem::path(".curbside");
}

PreferenceStore::PreferenceStore(std::filesystem::path dataDir, double lockWaitSeconds)
    : dir_(std::move(dataDir)) {
  takeLock(lockWaitSeconds);
  load();
}

PreferenceStore::~PreferenceStore() {
  // The flush must come before the close, because closing the descriptor gives up the lock that
  // covers the save.
  flush();
  if (lockFd_ >= 0) ::close(lockFd_);
}

// Leaves its result in access_; lockFd_ stays open only for Owner. A busy lock is retried every 20
// ms until the deadline: a wait of 0 gives up at the first refusal, a wait of 0.05 after tries at
// about 0, 20, 40 and 60 ms.
void PreferenceStore::takeLock(double waitSeconds) {
  lockFd_ = ::open((dir_ / "prefs.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd_ < 0) {
    int err = errno;
    std::error_code ec;
    // A missing folder is no error yet: claimForWrite() creates it once there is something to
    // save.
    if (err == ENOENT && !std::filesystem::exists(dir_, ec) && !ec) {
      access_ = Access::NoFolder;
      return;
    }
    access_ = Access::Unwritable;
    accessError_ = std::strerror(err);
    return;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      access_ = errno == EWOULDBLOCK ? Access::HeldByAnother : Access::Unwritable;
      accessError_ = std::strerror(errno);
      ::close(lockFd_);
      lockFd_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  access_ = Access::Owner;
}

// The first save into a folder that did not exist: create it (0700: it holds a player's data) and lock it.
// A folder that exists keeps its mode, whoever made it (--data-dir /tmp must not lock others out).
bool PreferenceStore::claimForWrite(std::string& error) {
  switch (access_) {
    case Access::Owner:
      return true;
    case Access::HeldByAnother:
      error = "another running game is using this folder";
      return false;
    case Access::Unwritable:
      error = accessError_;
      return false;
    case Access::NoFolder:
      break;
  }
  std::error_code ec;
  // Missing parents get the default mode; only the last folder gets 0700. An error here is not
  // checked, because mkdir then fails and reports it.
  if (dir_.has_parent_path()) std::filesystem::create_directories(dir_.parent_path(), ec);
  // EEXIST means the folder appeared in the meantime; the lock below settles who owns it.
  if (::mkdir(dir_.c_str(), 0700) != 0 && errno != EEXIST) {
    error = std::strerror(errno);
    return false;
  }
  takeLock(0);
  return claimForWrite(error);
}

// {"gold": 5} becomes the header line, a line with gold, a tab and 5, then "end 1 " and eight hex
// digits. The checksum covers everything before the end line, and the map's order makes equal
// values give equal text.
std::string PreferenceStore::serialize(const Values& values) {
  std::string body(kHeader);
  body += '\n';
  for (auto& [k, v] : values) body += str(escapeKey(k), '\t', v, '\n');
  char tail[64];
  std::snprintf(tail, sizeof tail, "end %zu %08x\n", values.size(), crc32(body));
  return body + tail;
}

// Yields a whole file's values or none: the end line and checksum are verified before the first
// entry is read, so a truncated file cannot pass as a shorter one.
std::optional<PreferenceStore::Values> PreferenceStore::parse(std::string_view text, std::string& error) {
  if (text.empty()) {
    error = "the file is empty";
    return std::nullopt;
  }
  size_t endPos = text.rfind("end ");
  // The marker must start a line. In a file cut off inside the entry for "weekend bonus", the last
  // "end " lies within that key and is refused here.
  if (endPos == std::string_view::npos || (endPos > 0 && text[endPos - 1] != '\n')) {
    error = "the end marker is missing (truncated?)";
    return std::nullopt;
  }
  std::string_view body = text.substr(0, endPos);
  std::string_view tail = text.substr(endPos);
  if (tail.empty() || tail.back() != '\n') {
    error = "the end marker is incomplete (truncated?)";
    return std::nullopt;
  }
  tail.remove_suffix(1);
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
  if (body.substr(0, kHeader.size()) != kHeader || body.size() <= kHeader.size() ||
      body[kHeader.size()] != '\n') {
    error = "not a preferences file";
    return std::nullopt;
  }
  Values values;
  std::string_view rest = body.substr(kHeader.size() + 1);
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
  // A repeated key overwrites its earlier value in the map, so a file whose count includes the
  // duplicate ends up with too few values and is refused.
  if (!parseInt(countText, count) || count != static_cast<int>(values.size())) {
    error = "the entry count does not match";
    return std::nullopt;
  }
  return values;
}

std::string PreferenceStore::escapeKey(std::string_view key) {
  std::string out;
  // Unsigned, because bytes from 0x80 up, as in UTF-8 text, could otherwise be negative and pass
  // for control characters. Escaping '%' itself lets unescapeKey() restore the key exactly; a tab
  // becomes %09.
  for (unsigned char c : key) {
    if (c == '%' || c == '=' || c < 0x20 || c == 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool PreferenceStore::moveAside(const std::filesystem::path& file, std::string& error) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::filesystem::path target = file;
  target += str(".damaged-", stamp);
  std::error_code ec;
  // rename would replace an existing target, so a name already taken gets "-1", then "-2".
  // symlink_status counts a dangling link as taken too.
  for (int i = 1; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++i) {
    target = file;
    target += str(".damaged-", stamp, "-", i);
  }
  if (::rename(file.c_str(), target.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

void PreferenceStore::removeStaleTemporaries() {
  // Only the owner writes, so any temporary file left here is from a writer that died mid-save.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec))
    if (startsWith(it->path().filename().string(), "prefs.tmp.")) std::filesystem::remove(it->path(), ec);
}

// Every way of ending up without the current file's values logs one line saying which file, what is wrong
// with it, what became of it and what the game uses instead. Only the owner moves files or writes the
// good copy back; any other store leaves the folder as it found it.
void PreferenceStore::load() {
  const bool owner = access_ == Access::Owner;
  if (owner) removeStaleTemporaries();
  std::filesystem::path main = file(), backup = backupFile();
  FileRead m = readFile(main);
  // With the folder not writable and the file not readable, the backup is not tried. Setting
  // writeFailing_ keeps flush() from logging the same trouble again.
  if (m.kind == FileRead::Unreadable && access_ == Access::Unwritable) {
    Log::error(str("cannot read the data folder ", dir_.string(), " (", accessError_,
                   "); starting from the defaults, and nothing will be saved"));
    writeFailing_ = true;
    return;
  }
  std::string mainProblem;
  if (m.kind == FileRead::Text) {
    if (auto v = parse(m.text, mainProblem)) {
      values_ = std::move(*v);
      return;
    }
  } else if (m.kind != FileRead::Missing) {
    mainProblem = m.error;
  }
  const bool mainThere = m.kind != FileRead::Missing;

  // What became of a damaged file, for the line that reports it.
  auto fate = [&](const std::filesystem::path& f) -> std::string {
    if (access_ == Access::HeldByAnother) return "left it to the running game that holds the folder";
    std::string why = accessError_;
    if (owner && moveAside(f, why)) return "moved it aside";
    writeFailing_ = true;  // the same cause stops every save, and this line says so
    return str("cannot move it aside (", why, "), so nothing will be saved");
  };

  FileRead b = readFile(backup);
  std::string backupProblem;
  if (b.kind == FileRead::Text) {
    if (auto v = parse(b.text, backupProblem)) {
      values_ = std::move(*v);
      // A missing main file with a good backup is what a save interrupted between its two renames
      // leaves, so it is recovered without a log line. A damaged main file must leave its name
      // before the next save, which would otherwise rename it over this good backup.
      if (mainThere)
        Log::error(str("preferences file ", main.string(), " is damaged (", mainProblem, "); ", fate(main),
                       "; using the last good copy"));
      dirty_ = owner;  // make the good copy the current file again
      return;
    }
  } else if (b.kind != FileRead::Missing) {
    backupProblem = b.error;
  }
  const bool backupThere = b.kind != FileRead::Missing;

  if (mainThere && backupThere) {
    std::string mainFate = fate(main), backupFate = fate(backup);
    // Each text fate() returns contains " it ", so find() always has a match: "moved it aside"
    // becomes "moved both aside". The files have already been moved by then.
    std::string both = mainFate == backupFate ? mainFate.replace(mainFate.find(" it "), 4, " both ")
                                              : str(mainFate, "; the copy: ", backupFate);
    Log::error(str("preferences file ", main.string(), " is damaged (", mainProblem, ") and so is its copy (",
                   backupProblem, "); ", both, "; starting afresh"));
  } else if (mainThere) {
    Log::error(str("preferences file ", main.string(), " is damaged (", mainProblem, "); ", fate(main),
                   "; starting afresh (there is no earlier copy)"));
  } else if (backupThere) {
    Log::error(str("preferences file ", main.string(), " is missing and its copy ", backup.string(),
                   " is damaged (", backupProblem, "); ", fate(backup), "; starting afresh"));
  }
}

bool PreferenceStore::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

int PreferenceStore::getInt(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void PreferenceStore::setInt(std::string_view key, int value) {
  auto it = values_.find(key);
  // Setting the value already stored causes no save. Setting 0 on a missing key does, because it
  // adds an entry.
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

bool PreferenceStore::flush() {
  if (!dirty_) return true;
  std::string error;
  // On failure dirty_ stays set, so the next flush tries again, while writeFailing_ silences
  // further errors until a save succeeds.
  if (!claimForWrite(error) || !writeAtomically(serialize(values_), error)) {
    if (!writeFailing_) Log::error(str("cannot save preferences in ", dir_.string(), ": ", error));
    writeFailing_ = true;
    return false;
  }
  writeFailing_ = false;
  dirty_ = false;
  return true;
}

bool PreferenceStore::writeAtomically(const std::string& text, std::string& error) {
  // A name of this writer's own: a second process on the folder (before locking, a stale one) can never
  // rename or truncate a file this one is still writing.
  std::filesystem::path tmp = dir_ / str("prefs.tmp.", ::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // Serves the steps before the first rename, so the current file and the backup are still
  // untouched when it runs.
  auto fail = [&](int err) {
    error = std::strerror(err);
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  // Must precede the renames: otherwise a crash could leave the new name on a file whose data
  // never reached the disk.
  if (::fsync(fd) != 0) return fail(errno);
  ::close(fd);
  // The current file becomes the backup; between the two renames only the backup exists, which load()
  // accepts. Each file on disk is always a complete state that was set.
  if (::rename(file().c_str(), backupFile().c_str()) != 0 && errno != ENOENT) {
    error = std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // If this fails, the previous values live on in the backup alone. The next flush then gets
  // ENOENT from the first rename, which is accepted, and the backup stays in place.
  if (::rename(tmp.c_str(), file().c_str()) != 0) {
    error = std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // Makes the renames themselves durable. The result is not checked, since the new file is already
  // in place under its name.
  fsyncPath(dir_, O_RDONLY | O_DIRECTORY);
  return true;
}

// The world is looked up on each call, so the store used follows whichever world is current.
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
