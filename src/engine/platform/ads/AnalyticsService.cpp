/*
 * Turns a level event into one line of JSON at the end of a file in the preferences folder, and
 * mirrors it in the simulation's record. Both public log calls only pick the event name; send()
 * builds the object, records it and then appends it. The append opens and closes the file each
 * time, so no handle is held between events.
 */
#include "engine/platform/ads/AnalyticsService.h"

#include <cstdio>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Str.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ads/AdSimulation.h"

namespace eng {

namespace {

// Arrays convert recursively, so nested ones keep their shape. None must be tested before the
// fallback, or it would be written as descriptive text instead of null.
nlohmann::json toJson(const Value& v) {
  if (v.isBool()) return v.asBool();
  if (v.isInt()) return v.asInt();
  if (v.isFloat()) return v.asFloat();
  if (v.isString()) return v.asString();
  if (v.isArray()) {
    auto out = nlohmann::json::array();
    for (auto& e : v.asArray()) out.push_back(toJson(e));
    return out;
  }
  if (v.isNone()) return nullptr;
  return v.describe();  // a reference travels as its description
}

// Appends one line in a single write, so a crash leaves whole lines behind.
bool appendLine(const std::filesystem::path& file, const std::string& line, std::string& error) {
  std::error_code ec;
  std::filesystem::path dir = file.parent_path();
  if (!std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
    // Runs only for a folder created here, so an existing one keeps its permissions. The error
    // code is not looked at: a refusal does not stop the write.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
  }
  std::FILE* f = std::fopen(file.c_str(), "ab");
  if (!f) {
    error = "cannot open the file for appending";
    return false;
  }
  std::string text = line + "\n";
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The call stands left of && so that it runs even after a short write; swapped, a failed write
  // would skip fclose and leak the handle.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error = "the write failed";
  return ok;
}

}  // namespace

std::filesystem::path AnalyticsService::file() const {
  return sim_.world().prefs().dir() / kFileName;
}

AnalyticsResult AnalyticsService::logLevelStart(std::string_view levelName, const AnalyticsParams& params) {
  return send("level_start", levelName, params);
}

AnalyticsResult AnalyticsService::logLevelComplete(std::string_view levelName,
                                                   const AnalyticsParams& params) {
  return send("level_complete", levelName, params);
}

AnalyticsResult AnalyticsService::send(const char* event, std::string_view levelName,
                                       const AnalyticsParams& params) {
  nlohmann::json line = nlohmann::json::object();
  line["event"] = event;
  line["level"] = std::string(levelName);
  line["params"] = nlohmann::json::object();
  std::vector<std::pair<std::string, std::string>> details;
  for (auto& [key, value] : params) {
    line["params"][key] = toJson(value);
    // Each detail is the value's JSON text, so a string keeps its quotes: 1 becomes 1, but easy
    // becomes "easy".
    details.emplace_back(key,
                         line["params"][key].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  line["frame"] = sim_.world().frameCount();
  // Recorded before the write, so the event shows up in the simulation even when the disk fails.
  sim_.record("analytics", event, "", std::string(levelName), std::move(details));

  std::string error;
  // Invalid UTF-8 in a name would make dump() throw; replace it instead of losing the event.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (!appendLine(file(), text, error)) {
    // Logs only the first of a run of failures; a success rearms it. Fail, fail, success, fail
    // logs twice.
    if (!failing_) Log::error(str("cannot write analytics events to ", file().string(), ": ", error));
    failing_ = true;
    return AnalyticsResult::NotWritten;
  }
  failing_ = false;
  return AnalyticsResult::Ok;
}

}  // namespace eng
