#pragma once
// The engine log. Lines go to standard error (unless silenced), to a file given with `--log`, and to any
// sinks a test or the runner adds. Game debug lines use info(); recoverable problems use warning() and
// error(), whose lines start with "warning: " and "error: ".
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string& line)>;

  static void info(std::string_view line);
  static void warning(std::string_view line);
  static void error(std::string_view line);
  static void write(LogLevel level, std::string_view line);

  // Writes `line` only once per process (for example "no audio device, running silent").
  static void once(LogLevel level, std::string_view line);

  static int addSink(Sink sink);
  static void removeSink(int id);
  // Appends every line to `file`; an empty path closes it. Returns false when the file cannot be opened.
  static bool setFile(const std::filesystem::path& file);
  static void setStderr(bool on);
};

}  // namespace eng
