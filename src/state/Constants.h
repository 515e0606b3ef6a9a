#pragma once
// The game's process-wide shared state and the names of its preference keys. Components read and write
// these fields directly. They take their initial values once per run; loading or reloading a scene never
// resets them (each reset at the start of a level is done explicitly by the component that owns it).
#include <string>

#include "engine/core/Component.h"

namespace game {

class Constants : public eng::Component {
 public:
  // --- run-time state ---
  static inline int level = 9;               // zero-based index of the level being played
  static inline int selectedTaxi = 0;        // garage index of the chosen taxi
  static inline int totalPositions = 0;      // pick-up and drop-off positions of the current level
  static inline int activeCounter = 0;       // positions handed out so far; index of the next one
  static inline int pickPassengerCount = 0;  // passengers the current pick-up sent to the taxi
  static inline std::string levelFailMessage;
  static inline bool GameFailed = false;
  static inline bool timeUp = false;
  static inline bool freeRide = false;  // the level scene plays free ride instead of a level

  // --- preference keys ---
  static inline const std::string LastLevelUnLock = "LastLevelUnLock";
  static inline const std::string soundPref = "soundPref";
  static inline const std::string selectedTaxi0 = "selectedTaxi0";
  static inline const std::string selectedTaxi1 = "selectedTaxi1";
  static inline const std::string selectedTaxi2 = "selectedTaxi2";
  static inline const std::string totalCoins = "totalCoins";
  static inline const std::string rateGame = "rateGame";
  static inline const std::string gamePlayTime = "gamePlayTime";

  // Back to the values a fresh run starts with (a test process runs many games one after another).
  static void resetForNewRun();
};

// The remaining preference keys, used under exactly these names.
namespace PrefKeys {
inline const std::string Done = "Done";              // splash bar finished (1) or running (0)
inline const std::string GDPRPolicy = "GDPRPolicy";  // ad consent: -1 unanswered, 1 agreed, 0 refused
inline const std::string graphicsQuality = "graphicsQuality";  // 0 low, 1 medium, 2 high; unset: 1
// "selectedTaxi" + garage index in decimal: 1 = that taxi is owned.
std::string ownedTaxi(int index);
// "bestTime" + level index in decimal: the fewest whole seconds a completion of that level took.
std::string bestTime(int level);
// "stars" + level index in decimal: the most stars (1 to 3) a completion of that level earned.
std::string stars(int level);
}  // namespace PrefKeys

}  // namespace game
