/*
 * Turns the lines of the level text into a plan of taxis, levels, jobs and spots, stopping at the
 * first line that breaks a rule. read goes through the lines once and treats the last level and
 * its last job as the ones being filled, so the order of the lines decides where a setting lands.
 * Spots are checked against the map as they are read, while missing lines show up only when their
 * level ends. applySeats comes afterwards, once the seat count is known, and fills in the
 * passenger numbers that the text left open.
 */
#include "LevelPlan.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace citybuilder {
namespace {

// The text after the line's first word, as written ("\n" becomes a line break).
std::string restOfLine(const InputLine& line) {
  // Works on the raw line instead of the split words, so runs of spaces inside a text survive.
  const std::string& raw = line.raw;
  size_t at = raw.find(line.words[0]) + line.words[0].size();
  while (at < raw.size() && (raw[at] == ' ' || raw[at] == '\t')) ++at;
  std::string text = raw.substr(at);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  // The escapes are replaced after the trimming, so a line break written at the very end of the
  // text is kept. A backslash before any other letter stays as written.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// `word` counts from the line's key, which is word 0. The dereference at the end relies on fail
// not returning.
Heading readHeading(const TextInput& in, const InputLine& line, size_t word) {
  if (word >= line.words.size()) in.fail(line, "missing heading (north, east, south or west)");
  auto h = parseHeading(line.words[word]);
  if (!h) in.fail(line, "heading: expected north, east, south or west, got '" + line.words[word] + "'");
  return *h;
}

SpotPlan readSpot(const TextInput& in, const InputLine& line, const DistrictMap& map, bool pickUp) {
  const char* usage =
      pickUp ? "pick COLUMN ROW HEADING [passengers N] [bay METRES] [gap METRES] [parked front|both]"
             : "drop COLUMN ROW HEADING [bay METRES] [gap METRES] [parked front|both]";
  // Settings come in pairs, so together with the key and the three fixed words the count is even:
  // "drop 4 7 north bay 6" has six words. This also guarantees that a value follows each setting
  // in the loop below.
  if (line.words.size() < 4 || line.words.size() % 2 != 0) in.fail(line, std::string("expected: ") + usage);
  SpotPlan s;
  s.pickUp = pickUp;
  // Kept so that checks made after this line is done, such as the one in applySeats, can still
  // point at it.
  s.line = line.number;
  s.col = in.integer(line, 1, "column");
  s.row = in.integer(line, 2, "row");
  s.heading = readHeading(in, line, 3);
  s.passengers = 0;  // as many as a taxi has seats, unless set
  for (size_t w = 4; w + 1 < line.words.size(); w += 2) {
    const std::string& key = line.words[w];
    // On a drop line this key falls through to the unknown setting message.
    if (key == "passengers" && pickUp) {
      s.passengers = in.integer(line, w + 1, "passengers");
    } else if (key == "bay") {
      s.bay = in.number(line, w + 1, "bay length");
    } else if (key == "gap") {
      s.gap = in.number(line, w + 1, "gap");
    } else if (key == "parked") {
      const std::string& v = line.words[w + 1];
      if (v != "front" && v != "both") in.fail(line, "parked: expected front or both, got '" + v + "'");
      s.frontOnly = v == "front";
    } else {
      in.fail(line, "unknown setting '" + key + "'; expected: " + usage);
    }
  }
  std::string at = DistrictMap::where(s.col, s.row);
  // Comes before the other map checks because they look up this very square.
  if (!map.inside(s.col, s.row)) in.fail(line, "the spot at " + at + " is outside the map");
  if (map.at(s.col, s.row).kind != Ground::Road || !map.runsAlong(s.col, s.row, s.heading))
    in.fail(line, "the spot at " + at + " is not on a straight road running " + nameOf(s.heading));
  if (map.at(s.col, s.row).crossing) in.fail(line, "the spot at " + at + " is on a zebra crossing");
  // The bay lies to the right of the heading, so the sidewalk must be on the next square that way:
  // for a spot heading north at column 4, row 7 that is column 5, row 7.
  Heading kerb = rightOf(s.heading);
  if (!map.hasSidewalk(s.col + columnStep(kerb), s.row + rowStep(kerb)))
    in.fail(line, "the spot at " + at + " has no sidewalk on its " + nameOf(kerb) +
                      " side (passengers wait and leave there)");
  if (pickUp && s.passengers > 6) in.fail(line, "passengers: at most 6 wait at one stop");
  if (s.bay < LevelPlan::kMinBay || s.bay > 9.0f)
    in.fail(line, "bay length: 5.2 to 9 m (the longest taxi must fit)");
  // Zero bypasses the range because it means that no cars are parked: 0 and 9 pass, 8 fails.
  if (s.gap != 0.0f && (s.gap < LevelPlan::kMinGap || s.gap > LevelPlan::kMaxGap))
    in.fail(line, "gap: 0 (no parked cars) or 9 to 14 m between the parked cars");
  if (s.gap != 0.0f && s.gap < s.bay) in.fail(line, "gap: the parked cars would stand in the bay");
  if (s.frontOnly && s.gap == 0.0f) in.fail(line, "parked: give the gap as well");
  return s;
}

}  // namespace

LevelPlan LevelPlan::read(const TextInput& in, const DistrictMap& map) {
  LevelPlan plan;
  const auto& lines = in.lines();
  std::set<std::tuple<int, int, int>> bays;  // column, row, heading: one use per level
  // Runs at each level line for the level before it, and once more after the last line. At the
  // first level line there is nothing to check yet, hence the early return. A missing line has no
  // number of its own, so those errors point at the level or job line.
  auto finishLevel = [&](int endLine) {
    if (plan.levels.empty()) return;
    LevelEntry& l = plan.levels.back();
    std::string name = "level " + std::to_string(plan.levels.size()) + " (" + l.name + ")";
    if (!l.hasStart) in.fail(l.line, name + " has no start line");
    if (l.camera == 0.0f) in.fail(l.line, name + " has no camera line");
    if (l.stars.empty()) in.fail(l.line, name + " has no stars line");
    if (l.objective.empty()) in.fail(l.line, name + " has no objective line");
    if (l.jobs.empty()) in.fail(l.line, name + " has no jobs (pick, drop and message lines)");
    // A job is created only by a pick line, so just its drop and its message can be missing.
    for (const JobPlan& j : l.jobs) {
      if (!j.hasDrop) in.fail(j.line, "the job has no drop line");
      // The heading is compared as well, so a spot on the opposite kerb of the start square is
      // allowed.
      for (const SpotPlan* s : {&j.pick, &j.drop})
        if (s->col == l.startCol && s->row == l.startRow && s->heading == l.startHeading)
          in.fail(s->line,
                  "the spot is where the taxi starts, at the kerb of " + DistrictMap::where(s->col, s->row));
      if (j.message.empty()) in.fail(j.line, "the job has no message line (the customer's call)");
    }
    (void)endLine;
  };
  for (const InputLine& line : lines) {
    if (line.words.empty()) continue;
    const std::string& key = line.words[0];
    if (key == "taxis") {
      if (!plan.taxis.empty()) in.fail(line, "a second taxis line");
      if (!plan.levels.empty()) in.fail(line, "the taxis line comes before the levels");
      if (line.words.size() < 2) in.fail(line, "expected: taxis NAME ... (in garage order)");
      plan.taxis.assign(line.words.begin() + 1, line.words.end());
      plan.taxisLine = line.number;
      continue;
    }
    if (key == "level") {
      finishLevel(line.number);
      if (line.words.size() < 2) in.fail(line, "expected: level NAME");
      LevelEntry l;
      l.name = restOfLine(line);
      l.line = line.number;
      plan.levels.push_back(l);
      bays.clear();
      continue;
    }
    if (plan.levels.empty()) in.fail(line, "'" + key + "' before the first level line");
    // Taken anew for each line, since adding a level can move the vector's elements and leave an
    // older reference dangling.
    LevelEntry& l = plan.levels.back();
    if (key == "start") {
      in.expectWords(line, 4, 4, "start COLUMN ROW HEADING");
      if (l.hasStart) in.fail(line, "a second start line in this level");
      l.startCol = in.integer(line, 1, "column");
      l.startRow = in.integer(line, 2, "row");
      l.startHeading = readHeading(in, line, 3);
      l.hasStart = true;
      if (!map.inside(l.startCol, l.startRow) || !map.runsAlong(l.startCol, l.startRow, l.startHeading))
        in.fail(line, "the start at " + DistrictMap::where(l.startCol, l.startRow) +
                          " is not on a straight road running " + nameOf(l.startHeading));
    } else if (key == "camera") {
      in.expectWords(line, 2, 2, "camera METRES (how far the camera sees at the start)");
      // Zero means not yet given; the range below starts at 50, so no accepted value can be
      // mistaken for it.
      if (l.camera != 0.0f) in.fail(line, "a second camera line in this level");
      l.camera = in.number(line, 1, "camera distance");
      if (l.camera < 50.0f || l.camera > 1000.0f) in.fail(line, "camera distance: 50 to 1000 m");
    } else if (key == "stars") {
      in.expectWords(line, 4, 4, "stars SECONDS SECONDS SECONDS (for three, two and one star)");
      if (!l.stars.empty()) in.fail(line, "a second stars line in this level");
      for (size_t w = 1; w <= 3; ++w) {
        const int seconds = in.integer(line, w, "star seconds");
        if (seconds <= 0 || seconds > 3600) in.fail(line, "star seconds: 1 to 3600");
        // The last element is the previous number on this same line: 90 120 180 passes, while 90
        // 90 180 fails at the second number.
        if (!l.stars.empty() && seconds <= l.stars.back())
          in.fail(line, "star seconds rise: three stars are for the fastest time, one for the slowest");
        l.stars.push_back(seconds);
      }
    } else if (key == "objective") {
      if (!l.objective.empty()) in.fail(line, "a second objective line in this level");
      if (line.words.size() < 2) in.fail(line, "expected: objective TEXT");
      l.objective = restOfLine(line);
    } else if (key == "weather" || key == "time") {
      const bool weather = key == "weather";
      const char* usage = weather ? "weather clear|overcast|rain|fog" : "time morning|noon|dusk|night";
      const std::vector<std::string> allowed =
          weather ? std::vector<std::string>{"clear", "overcast", "rain", "fog"}
                  : std::vector<std::string>{"morning", "noon", "dusk", "night"};
      in.expectWords(line, 2, 2, usage);
      // Weather and time start with usable defaults, so the text alone can't show whether a line
      // was given; the flag does.
      bool& seen = weather ? l.hasWeather : l.hasTime;
      if (seen) in.fail(line, "a second " + key + " line in this level");
      const std::string& v = line.words[1];
      if (std::find(allowed.begin(), allowed.end(), v) == allowed.end())
        in.fail(line, key + ": expected " + allowed[0] + ", " + allowed[1] + ", " + allowed[2] + " or " +
                          allowed[3] + ", got '" + v + "'");
      (weather ? l.weather : l.time) = v;
      seen = true;
    } else if (key == "pick" || key == "drop") {
      bool pick = key == "pick";
      if (pick) {
        // A pick line opens a new job even if the job before it still lacks its drop; finishLevel
        // reports that one when the level ends.
        JobPlan j;
        j.line = line.number;
        l.jobs.push_back(j);
      } else if (l.jobs.empty() || l.jobs.back().hasDrop) {
        in.fail(line, "a drop line needs the job's pick line before it");
      }
      // Taken after the push_back above, so for a pick line this is the new job and for a drop
      // line the one still open.
      JobPlan& j = l.jobs.back();
      SpotPlan s = readSpot(in, line, map, pick);
      // With the heading in the key, the two kerbs of one road square count as separate bays.
      auto key3 = std::make_tuple(s.col, s.row, static_cast<int>(s.heading));
      if (!bays.insert(key3).second)
        in.fail(line, "this level already uses the bay at " + DistrictMap::where(s.col, s.row) + " heading " +
                          nameOf(s.heading));
      if (pick) {
        j.pick = s;
        j.hasPick = true;
      } else {
        j.drop = s;
        j.hasDrop = true;
      }
    } else if (key == "message") {
      // The message goes to the latest job, so it may stand before or after that job's drop line.
      if (l.jobs.empty()) in.fail(line, "a message line needs the job's pick line before it");
      JobPlan& j = l.jobs.back();
      if (!j.message.empty()) in.fail(line, "a second message for this job");
      if (line.words.size() < 2) in.fail(line, "expected: message TEXT");
      j.message = restOfLine(line);
    } else {
      in.fail(line, "unknown line '" + key + "'");
    }
  }
  // No level line follows the last level, so it is checked here.
  finishLevel(static_cast<int>(lines.size()));
  if (plan.taxis.empty()) in.fail(1, "no taxis line (the taxis of the garage, in its order)");
  if (static_cast<int>(plan.levels.size()) != kLevels)
    in.fail(plan.levels.empty() ? static_cast<int>(lines.size()) : plan.levels.back().line,
            "the game has " + std::to_string(kLevels) + " levels; the file describes " +
                std::to_string(plan.levels.size()));
  return plan;
}

void LevelPlan::applySeats(const TextInput& in, int seats) {
  for (LevelEntry& l : levels)
    for (JobPlan& j : l.jobs) {
      // With 4 seats, a count left open becomes 4, a count of 3 fails and 5 stays. Drop-off spots
      // are not touched and keep 0.
      SpotPlan& s = j.pick;
      if (s.passengers == 0) s.passengers = seats;
      if (s.passengers < seats)
        in.fail(s.line, "the pick-up holds " + std::to_string(s.passengers) + " passengers; a taxi has " +
                            std::to_string(seats) + " seats and may send for all of them");
    }
}

}  // namespace citybuilder
