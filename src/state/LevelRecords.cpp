/*
 * Rates a finished run and keeps each level's best time and stars. complete() gets the stars from
 * starsFor(), compares both results with the store and writes what improved. read() fetches the
 * same two keys, and tileText() turns that record into one line with starText() and clockText(). A
 * stored best time is also what marks a level as completed.
 */
#include "state/LevelRecords.h"

#include <algorithm>

#include "engine/platform/PreferenceStore.h"
#include "state/Constants.h"

namespace game {

int LevelRecords::starsFor(int seconds, bool clean, std::span<const int> limits) {
  if (limits.size() < 3) return 0;
  if (seconds <= limits[0]) return clean ? 3 : 2;
  if (seconds <= limits[1]) return 2;
  if (seconds <= limits[2]) return 1;
  return 0;
}

LevelRecords::Completion LevelRecords::complete(eng::PreferenceStore& store, int level, int seconds,
                                                bool clean, std::span<const int> limits) {
  Completion c;
  c.stars = starsFor(seconds, clean, limits);
  const std::string timeKey = PrefKeys::bestTime(level);
  const std::string starsKey = PrefKeys::stars(level);
  // The flags are worked out before either write: once the time is stored, hasKey() is true and a
  // first completion would look like a repeat.
  c.first = !store.hasKey(timeKey);
  c.fasterTime = !c.first && seconds < store.getInt(timeKey);
  // The clamp makes a stored 7 count as 3 and a stored -2 as 0, so a run without stars never
  // counts as better.
  c.moreStars = c.stars > std::clamp(store.getInt(starsKey), 0, 3);
  if (c.first || c.fasterTime) store.setInt(timeKey, seconds);
  if (c.moreStars) store.setInt(starsKey, c.stars);
  return c;
}

LevelRecord LevelRecords::read(const eng::PreferenceStore& store, int level) {
  LevelRecord r;
  r.completed = store.hasKey(PrefKeys::bestTime(level));
  r.bestSeconds = store.getInt(PrefKeys::bestTime(level));
  r.stars = std::clamp(store.getInt(PrefKeys::stars(level)), 0, 3);
  return r;
}

std::string LevelRecords::starText(int stars) {
  std::string s;
  for (int i = 0; i < 3; ++i) s += i < stars ? "\u2605" : "\u2606";
  return s;
}

std::string LevelRecords::clockText(int seconds) {
  seconds = std::max(0, seconds);
  const int s = seconds % 60;
  return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string LevelRecords::tileText(const LevelRecord& record) {
  if (!record.completed) return {};
  return starText(record.stars) + " " + clockText(record.bestSeconds);
}

}  // namespace game
