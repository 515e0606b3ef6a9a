#pragma once
// LevelRecords: each level's records in the preference store — the fewest whole seconds a completion
// took (PrefKeys::bestTime) and the most stars one earned (PrefKeys::stars) — and the star rule.
//
// Stars: a level's three limits, in seconds, are for three, two and one star. A completion within the
// first limit earns three stars when it was also clean (the taxi hit nothing that moves), two when it
// was not; within the second, two; within the third, one; slower, none. Records only improve: a slower
// time or fewer stars leave the stored values as they are, and each of the two improves on its own.
#include <span>
#include <string>

namespace eng {
class PreferenceStore;
}

namespace game {

struct LevelRecord {
  bool completed = false;  // a completion was stored
  int bestSeconds = 0;
  int stars = 0;
};

class LevelRecords {
 public:
  struct Completion {
    int stars = 0;
    bool first = false;       // the level had no record before
    bool fasterTime = false;  // beat the stored best time (a first completion is none)
    bool moreStars = false;   // beat the stored stars (a first completion with stars is)
    // What the completion dialog calls a new record: a first completion is none.
    bool newRecord() const { return fasterTime || (moreStars && !first); }
  };

  // `limits` holds three seconds (three, two, one star); fewer, and the level has no stars to earn.
  static int starsFor(int seconds, bool clean, std::span<const int> limits);
  static Completion complete(eng::PreferenceStore& store, int level, int seconds, bool clean,
                             std::span<const int> limits);
  static LevelRecord read(const eng::PreferenceStore& store, int level);
  // "★★☆" for two of three stars.
  static std::string starText(int stars);
  // A level selection tile's line: "★★☆ 1:05", or empty for a level never completed.
  static std::string tileText(const LevelRecord& record);
  static std::string clockText(int seconds);  // "1:05"
};

}  // namespace game
