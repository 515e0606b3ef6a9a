/*
 * Turns the text output of a run into a Story and back into short lines. readStory walks the text
 * line by line: a start line opens a new StoryLevel, fare lines gather in a local list, and a
 * complete or failed line closes the last opened level and attaches those fares to its jobs. The
 * result therefore depends on the order of the lines. Consent, the end of the career and purchases
 * are recorded wherever they appear. summary then prints one level for the test's log.
 */
#pragma once
// Reads the story an autopilot run tells on standard output: the levels it completed or lost, with their
// jobs (time taken against the countdown, fares), rewards, unlocks and the taxis it bought.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

struct StoryJob {
  double used = 0, countdown = 0;
  int fare = 0;
};

struct StoryLevel {
  int level = 0;  // counted from 1, as told
  int taxi = 0;
  bool completed = false;
  // Text of the failure line; stays empty for a level whose failure was not told.
  std::string failure;
  double seconds = 0;
  std::vector<StoryJob> jobs;
  // For a failed level this holds the amount from "(paid N)", so Story::rewards() counts it too.
  int reward = 0;
  bool unlocked = false;
};

struct Story {
  bool consent = false;
  bool careerComplete = false;
  std::vector<StoryLevel> levels;  // in the order played
  std::vector<int> purchases;      // prices paid in the garage
  int fares() const {
    int n = 0;
    for (auto& l : levels)
      for (auto& j : l.jobs) n += j.fare;
    return n;
  }
  int rewards() const {
    int n = 0;
    for (auto& l : levels) n += l.reward;
    return n;
  }
};

inline Story readStory(const std::string& out) {
  static const std::regex start(R"(^level (\d+) with taxi (\d+)$)");
  static const std::regex fare(R"(^parked at the drop-off: fare (\d+))");
  static const std::regex done(
      R"(^level (\d+) complete in (\d+) s \((.*)\): reward (\d+)(, level \d+ unlocked)?)");
  static const std::regex job(R"(job \d+ (\d+) s of (\d+) s)");
  static const std::regex lost(R"(^level (\d+) failed: (.*) \(paid (\d+)\)$)");
  static const std::regex bought(R"(^bought the \S+ for (\d+))");
  Story story;
  std::istringstream in(out);
  std::string line;
  // Fares since the last start line; the n-th fare belongs to the n-th job.
  std::vector<int> fares;
  std::smatch m;
  while (std::getline(in, line)) {
    if (line == "agreed to the ad-consent question") story.consent = true;
    if (line.rfind("career complete", 0) == 0) story.careerComplete = true;
    if (std::regex_search(line, m, start)) {
      story.levels.push_back({});
      story.levels.back().level = std::stoi(m[1]);
      story.levels.back().taxi = std::stoi(m[2]);
      fares.clear();
    } else if (std::regex_search(line, m, fare)) {
      fares.push_back(std::stoi(m[1]));
    } else if (std::regex_search(line, m, done) && !story.levels.empty()) {
      StoryLevel& l = story.levels.back();
      l.completed = true;
      l.seconds = std::stod(m[2]);
      l.reward = std::stoi(m[4]);
      l.unlocked = m[5].matched;
      // A named copy, because the regex iterator keeps pointing into the string it searches.
      std::string jobs = m[3];
      size_t i = 0;
      // "job 1 12 s of 40 s" becomes used 12, countdown 40. A job without a matching fare line
      // gets fare 0.
      for (std::sregex_iterator it(jobs.begin(), jobs.end(), job), end; it != end; ++it, ++i)
        l.jobs.push_back({std::stod((*it)[1]), std::stod((*it)[2]), i < fares.size() ? fares[i] : 0});
    } else if (std::regex_search(line, m, lost) && !story.levels.empty()) {
      StoryLevel& l = story.levels.back();
      l.failure = m[2];
      l.reward = std::stoi(m[3]);
      // A failure line carries no job times, so these jobs have a fare but 0 for both times.
      for (int f : fares) l.jobs.push_back({0, 0, f});
    } else if (std::regex_search(line, m, bought)) {
      story.purchases.push_back(std::stoi(m[1]));
    }
  }
  return story;
}

// One line per level for the test's output: its time against each job's countdown.
inline std::string summary(const StoryLevel& l) {
  std::ostringstream s;
  s << "level " << l.level << " (taxi " << l.taxi << "): ";
  if (!l.completed) return s.str() + "failed: " + l.failure;
  s << "complete in " << l.seconds << " s;";
  for (size_t i = 0; i < l.jobs.size(); ++i)
    s << " job " << i + 1 << " " << l.jobs[i].used << " s of " << l.jobs[i].countdown << " s;";
  s << " reward " << l.reward;
  return s.str();
}

}  // namespace e2e
