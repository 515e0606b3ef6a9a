/*
 * Keeps the free ride totals as four integers in the preference store. recordRide loads them, adds
 * one ride and writes them back, so a FreeRideStats held elsewhere is a snapshot that later rides
 * do not change.
 */
#include "state/FreeRideStats.h"

#include <algorithm>
#include <cstdio>

#include "engine/platform/PreferenceStore.h"

namespace game {
namespace {

// 9840 -> "9,840"
std::string grouped(int n) {
  // Widened before negating, because the lowest int has no positive counterpart in an int.
  std::string digits = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: in 9840 that is before the 8,
    // with three left. The i > 0 test stops 840 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// Totals only grow; adding in 64 bits keeps a long career from wrapping an int in the store.
int addCapped(int a, int b) {
  long long sum = static_cast<long long>(a) + b;
  // The floor of 0 also means a negative amount cannot take a total below zero.
  return static_cast<int>(std::clamp<long long>(sum, 0, 2'000'000'000LL));
}

}  // namespace

FreeRideStats FreeRideStats::load() {
  FreeRideStats s;
  s.rides = eng::Prefs::getInt(kRides);
  s.earnings = eng::Prefs::getInt(kEarnings);
  s.stars = eng::Prefs::getInt(kStars);
  s.bestStreak = eng::Prefs::getInt(kBestStreak);
  return s;
}

FreeRideStats FreeRideStats::recordRide(int pay, int stars, int streak) {
  FreeRideStats s = load();
  s.rides = addCapped(s.rides, 1);
  s.earnings = addCapped(s.earnings, pay);
  s.stars = addCapped(s.stars, stars);
  s.bestStreak = std::max(s.bestStreak, streak);
  eng::Prefs::setInt(kRides, s.rides);
  eng::Prefs::setInt(kEarnings, s.earnings);
  eng::Prefs::setInt(kStars, s.stars);
  eng::Prefs::setInt(kBestStreak, s.bestStreak);
  return s;
}

double FreeRideStats::averageStars() const {
  return rides > 0 ? static_cast<double>(stars) / rides : 0.0;
}

std::string FreeRideStats::summary() const {
  if (rides <= 0) return "No free rides yet";
  char average[16];
  std::snprintf(average, sizeof average, "%.1f", averageStars());
  // The space after \xB7 matters: a hex escape swallows any hex digits that follow, such as the
  // "be" of "best".
  return grouped(rides) + (rides == 1 ? " ride" : " rides") + " \xC2\xB7 " + grouped(earnings) +
         " earned \xC2\xB7 " + average + " stars on average \xC2\xB7 best streak " + grouped(bestStreak);
}

}  // namespace game
