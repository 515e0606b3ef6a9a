#include "engine/platform/Log.h"

#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "engine/core/Str.h"

namespace eng {
namespace {
struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  std::ofstream file;
  bool toStderr = true;
  std::set<std::string> onceSeen;
};
// Built on first use, so logging also works from the initialisers of other static objects.
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void Log::info(std::string_view line) {
  write(LogLevel::Info, line);
}
void Log::warning(std::string_view line) {
  write(LogLevel::Warning, line);
}
void Log::error(std::string_view line) {
  write(LogLevel::Error, line);
}

void Log::write(LogLevel level, std::string_view text) {
  std::string line;
  if (level == LogLevel::Warning) line = "warning: ";
  if (level == LogLevel::Error) line = "error: ";
  // Every line is escaped here, where all of them pass: a value quoted in a message (a refused link, a
  // store key, a name from content) must not start a line of its own or send a terminal a command.
  line += escapeControls(text);
  LogState& s = state();
  if (s.toStderr) std::cerr << line << '\n';
  if (s.file.is_open()) s.file << line << '\n' << std::flush;
  // Copy so that a sink may remove itself while we deliver.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(level, line);
}

// Only the text is remembered, so the same line at another level is dropped too.
void Log::once(LogLevel level, std::string_view line) {
  if (state().onceSeen.insert(std::string(line)).second) write(level, line);
}

int Log::addSink(Sink sink) {
  int id = state().nextId++;
  state().sinks[id] = std::move(sink);
  return id;
}

void Log::removeSink(int id) {
  state().sinks.erase(id);
}

bool Log::setFile(const std::filesystem::path& file) {
  LogState& s = state();
  if (s.file.is_open()) s.file.close();
  if (file.empty()) return true;
  s.file.open(file, std::ios::app);
  return s.file.is_open();
}

void Log::setStderr(bool on) {
  state().toStderr = on;
}

}  // namespace eng
