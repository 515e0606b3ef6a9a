#pragma once
// The preference store: whole-number values by text key, kept in the data folder across runs. Reading a
// missing key gives 0. Values set during a frame are on disk by the end of that frame (and at exit).
//
// Writes are atomic: a temporary file of the writer's own is written and flushed, the current file becomes
// the backup copy, the temporary file is renamed over it and the folder is flushed. A damaged file never
// stops the game: one line is logged, the last good copy is used if there is one, and the store that owns
// the folder moves the damaged file aside with a timestamp. Every start from the defaults while a file was
// there says so in one line.
//
// One writer per folder: a store owns its folder while it holds an advisory lock (flock on prefs.lock),
// taken when the store is made and held for its life; the kernel drops it when the process dies. Only the
// owner writes, moves files aside or removes stale temporary files. A store that could not take the lock
// still reads (files on disk are always complete), but its saves fail with one line saying why.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class PreferenceStore {
 public:
  using Values = std::map<std::string, int, std::less<>>;

  // --data-dir, else $CURBSIDE_DATA_DIR, else $XDG_DATA_HOME/curbside, else ~/.local/share/curbside.
  static std::filesystem::path resolveDataDir(const std::filesystem::path& explicitDir);

  // Takes the folder's lock if it can, waiting up to `lockWaitSeconds` while another store holds it, then
  // reads the values. A folder that does not exist yet is created (0700) and locked at the first save.
  explicit PreferenceStore(std::filesystem::path dataDir, double lockWaitSeconds = 0);
  ~PreferenceStore();

  // True while another store (another running game) holds the folder: saves fail.
  bool heldByAnother() const { return access_ == Access::HeldByAnother; }

  bool hasKey(std::string_view key) const;
  int getInt(std::string_view key) const;
  void setInt(std::string_view key, int value);
  void deleteKey(std::string_view key);
  const Values& values() const { return values_; }

  // Writes the values when they changed since the last write. Returns false when the write failed.
  bool flush();

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path file() const { return dir_ / "prefs.txt"; }
  std::filesystem::path backupFile() const { return dir_ / "prefs.bak"; }

  // The file format, exposed for tests and fuzzing.
  static std::string serialize(const Values& values);
  static std::optional<Values> parse(std::string_view text, std::string& error);

  // A key as the file and the `prefs` listing write it: '%', '=' and control characters as %XX, so no key
  // can break a line or forge an entry.
  static std::string escapeKey(std::string_view key);

 private:
  enum class Access { NoFolder, Owner, HeldByAnother, Unwritable };

  void takeLock(double waitSeconds);
  bool claimForWrite(std::string& error);
  void load();
  bool writeAtomically(const std::string& text, std::string& error);
  // Renames a damaged file aside; false (with the reason) when it stays where it is.
  bool moveAside(const std::filesystem::path& file, std::string& error);
  void removeStaleTemporaries();

  std::filesystem::path dir_;
  Values values_;
  Access access_ = Access::NoFolder;
  std::string accessError_;  // why the folder cannot be written, for Access::Unwritable
  int lockFd_ = -1;
  bool dirty_ = false;
  bool writeFailing_ = false;  // a failed save was logged; the next failure stays quiet
};

// The store of the current world, for game code.
class Prefs {
 public:
  static bool hasKey(std::string_view key);
  static int getInt(std::string_view key);
  static void setInt(std::string_view key, int value);
};

}  // namespace eng
