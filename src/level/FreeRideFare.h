#pragma once
// FreeRideFare: what a free ride pays and how the customer rates it.
//
// The fare grows with the length of the shortest legal route from the pick-up to the drop-off and
// shrinks with the time the drive took: the meter pays in full up to the time a steady driver needs
// for the route (expectedSeconds), then in proportion, never less than kFloor of the full fare. A
// smooth ride (no hits, no hard braking, parked at the first try) earns a tip of kTipShare of the fare.
// The stars start at five and lose one for hits (two for three or more), one for hard braking, one for
// more than one try at the bay, one for being late and one more for being very late; never below one.
namespace game {

struct FreeRideFare {
  struct Ride {
    float metres = 0.0f;   // route length, pick-up to drop-off
    double seconds = 0.0;  // from setting off with the passengers to parking at the drop-off
    int hits = 0;
    int hardBrakes = 0;
    int parkTries = 1;  // arrivals at the drop-off bay it took to park
  };
  struct Result {
    int fare = 0;
    int tip = 0;
    int stars = 1;
    int total() const { return fare + tip; }
  };

  static constexpr int kFlagFall = 150;           // every ride pays at least this in full
  static constexpr float kPerMetre = 0.9f;        // cash per metre of route
  static constexpr float kSteadySpeed = 8.0f;     // m/s (about 29 km/h) the expected time allows
  static constexpr double kParkAllowance = 20.0;  // seconds the expected time adds for parking
  static constexpr double kFloor = 0.4;
  static constexpr double kTipShare = 0.2;

  static double expectedSeconds(float metres);
  static Result judge(const Ride& ride);
};

}  // namespace game
