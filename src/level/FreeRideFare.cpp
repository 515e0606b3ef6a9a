#include "level/FreeRideFare.h"

#include <algorithm>
#include <cmath>

namespace game {

double FreeRideFare::expectedSeconds(float metres) {
  return std::max(0.0f, metres) / kSteadySpeed + kParkAllowance;
}

FreeRideFare::Result FreeRideFare::judge(const Ride& ride) {
  Result r;
  const double metres = std::max(0.0f, ride.metres);
  const double full = kFlagFall + kPerMetre * metres;
  const double expected = expectedSeconds(ride.metres);
  // A zero or negative time (a park in the frame the taxi set off) counts as on time, not as infinite.
  const double pace = ride.seconds > expected ? expected / ride.seconds : 1.0;
  r.fare = static_cast<int>(std::lround(full * std::max(kFloor, pace)));

  const bool smooth = ride.hits == 0 && ride.hardBrakes == 0 && ride.parkTries <= 1;
  r.tip = smooth ? static_cast<int>(std::lround(r.fare * kTipShare)) : 0;

  int stars = 5;
  if (ride.hits > 0) stars -= ride.hits >= 3 ? 2 : 1;
  if (ride.hardBrakes > 0) stars -= 1;
  if (ride.parkTries > 1) stars -= 1;
  if (ride.seconds > expected) stars -= 1;
  if (ride.seconds > 2.0 * expected) stars -= 1;
  r.stars = std::max(1, stars);
  return r;
}

}  // namespace game
