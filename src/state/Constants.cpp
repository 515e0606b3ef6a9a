/*
 * Puts the shared run-time fields back to their header initialisers, so a default changed there
 * must change here too, and builds the indexed preference keys.
 */
#include "state/Constants.h"

namespace game {

void Constants::resetForNewRun() {
  level = 9;
  selectedTaxi = 0;
  totalPositions = 0;
  activeCounter = 0;
  pickPassengerCount = 0;
  levelFailMessage.clear();
  GameFailed = false;
  timeUp = false;
  freeRide = false;
}

// Indices 0 to 2 give the same strings as Constants::selectedTaxi0 to selectedTaxi2.
std::string PrefKeys::ownedTaxi(int index) {
  return "selectedTaxi" + std::to_string(index);
}

std::string PrefKeys::bestTime(int level) {
  return "bestTime" + std::to_string(level);
}

std::string PrefKeys::stars(int level) {
  return "stars" + std::to_string(level);
}

}  // namespace game
