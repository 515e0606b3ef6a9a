#pragma once
// FreeRideStats: the running totals of free ride, kept in the preference store so that they survive
// restarts: rides delivered, cash they earned (fares and tips), the sum of their stars (for the
// average) and the longest run of rides delivered without one lost. The streak under way belongs to
// the session and is not stored.
#include <string>

namespace game {

struct FreeRideStats {
  static inline const std::string kRides = "freeRideRides";
  static inline const std::string kEarnings = "freeRideEarnings";
  static inline const std::string kStars = "freeRideStars";
  static inline const std::string kBestStreak = "freeRideBestStreak";

  int rides = 0;
  int earnings = 0;
  int stars = 0;
  int bestStreak = 0;

  // The stored totals (zeros on a first run).
  static FreeRideStats load();
  // Adds one delivered ride (its pay and stars) and raises the best streak to `streak` if that is
  // longer; stores the totals at once.
  static FreeRideStats recordRide(int pay, int stars, int streak);

  // Stars per ride to one decimal place's worth of precision; 0 before the first ride.
  double averageStars() const;
  // One line for the mode selection: "12 rides · 9,840 earned · 4.3 stars on average · best streak 5".
  std::string summary() const;
};

}  // namespace game
