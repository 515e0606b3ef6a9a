#pragma once
// The preference store: whole-number values by text key, kept in the data folder across runs. Reading a
// missing key gives 0. Values set during a frame are on disk by the end of that frame (and at exit).
//
// Writes are atomic: a temporary file is written and flushed, the current file becomes the backup copy,
// the temporary file is renamed over it and the folder is flushed. A damaged file never stops the game:
// it is moved aside with a timestamp, one line is logged, and the last good copy is used if there is one.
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

  explicit PreferenceStore(std::filesystem::path dataDir);
  ~PreferenceStore();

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

 private:
  void load();
  bool writeAtomically(const std::string& text, std::string& error);
  void moveAside(const std::filesystem::path& file);

  std::filesystem::path dir_;
  Values values_;
  bool dirty_ = false;
  bool writeFailing_ = false;
  bool dirReady_ = false;
};

// The store of the current world, for game code.
class Prefs {
 public:
  static bool hasKey(std::string_view key);
  static int getInt(std::string_view key);
  static void setInt(std::string_view key, int value);
};

}  // namespace eng
