#pragma once
// LevelPlan: the ten levels as written in content/city/levels.txt: per level a start, a camera distance,
// an objective, the weather and the time of day, and its jobs; per job a pick-up spot, a drop-off spot and
// the customer's message. Spots are curbside bays on straight roads of the district map, on the right-hand
// kerb of the heading the taxi must stand in. Reading checks the spots against the map.
#include <string>
#include <vector>

#include "DistrictMap.h"

namespace citybuilder {

struct SpotPlan {
  bool pickUp = true;
  int col = 0, row = 0;
  Heading heading = Heading::North;
  int passengers = 0;      // pick-ups only
  float bay = 6.5f;        // length of the painted bay along the kerb
  float gap = 0.0f;        // room between the parked cars in front and behind; 0: no parked cars
  bool frontOnly = false;  // only the car in front is parked (gap/2 ahead of the bay's centre)
  int line = 0;
};

struct JobPlan {
  SpotPlan pick, drop;
  bool hasPick = false, hasDrop = false;
  std::string message;
  int line = 0;
};

struct LevelEntry {
  std::string name;
  int startCol = 0, startRow = 0;
  Heading startHeading = Heading::North;
  bool hasStart = false;
  float camera = 0.0f;
  std::vector<int> stars;  // seconds for three, two and one star, rising
  std::string objective;
  std::string weather = "clear", time = "noon";  // as the scene names them
  bool hasWeather = false, hasTime = false;
  std::vector<JobPlan> jobs;
  int line = 0;
};

class LevelPlan {
 public:
  static constexpr int kLevels = 10;
  static constexpr float kMinGap = 9.0f, kMaxGap = 14.0f;
  static constexpr float kMinBay = 5.2f;  // the longest taxi and a little room

  static LevelPlan read(const TextInput& in, const DistrictMap& map);
  // `seats` is the most seats any taxi has: a pick-up without its own count holds that many passengers,
  // and none may hold fewer.
  void applySeats(const TextInput& in, int seats);

  std::vector<std::string> taxis;  // garage order
  int taxisLine = 0;
  std::vector<LevelEntry> levels;
};

}  // namespace citybuilder
