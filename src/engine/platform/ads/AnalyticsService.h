#pragma once
// The simulated analytics service. Each standard event is appended as one JSON object per line to
// analytics.jsonl in the data folder:
//   {"event":"level_start","level":"level_start","params":{"level_index":1},"frame":42}
// "event" is the standard event ("level_start" or "level_complete"), "level" the level name the game
// passed, "params" its parameters and "frame" the game frame it was sent in.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace eng {

class AdSimulation;

using AnalyticsParams = std::map<std::string, Value, std::less<>>;

enum class AnalyticsResult { Ok, NotWritten };

class AnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  explicit AnalyticsService(AdSimulation& sim) : sim_(sim) {}

  AnalyticsResult logLevelStart(std::string_view levelName, const AnalyticsParams& params);
  AnalyticsResult logLevelComplete(std::string_view levelName, const AnalyticsParams& params);

  std::filesystem::path file() const;

 private:
  AnalyticsResult send(const char* event, std::string_view levelName, const AnalyticsParams& params);

  AdSimulation& sim_;
  bool failing_ = false;  // report a failing disk once, not at every event
};

}  // namespace eng
