#pragma once
// GameSettings: the player's settings, kept in the preference store as whole numbers under these keys:
//
//   musicVolume          0..100, default 80   loudness of the music
//   effectsVolume        0..100, default 80   loudness of every other sound (0 agrees with sound off)
//   cameraMode           0..2,   default 0    near chase, far chase, bonnet
//   graphicsQuality      0..2,   default 1    low, medium, high
//   steeringSensitivity  0..100, default 50   how quickly the keys turn the wheel; 50 is the tuning's own
//   showFrameRate        0..1,   default 1    the frame-time readout shows
//
// ensure() creates the missing keys with their defaults on the first run and puts a stored value that is
// out of range (a hand-edited store) back to its default with one log line naming the key. Reads clamp,
// so a value that slipped past still reads as something the game can use.
#include <span>
#include <string>
#include <string_view>

namespace eng {
class PreferenceStore;
}

namespace game {

class GameSettings {
 public:
  static inline const std::string musicVolume = "musicVolume";
  static inline const std::string effectsVolume = "effectsVolume";
  static inline const std::string cameraMode = "cameraMode";
  static inline const std::string graphicsQuality = "graphicsQuality";
  static inline const std::string steeringSensitivity = "steeringSensitivity";
  static inline const std::string showFrameRate = "showFrameRate";

  struct Key {
    const std::string* name;
    int min, max, fallback;
  };
  static std::span<const Key> keys();
  // The key's description; null for a name that is not a setting.
  static const Key* find(std::string_view name);

  static void ensure(eng::PreferenceStore& store);
  // The stored value clamped to its range, or the default when it is missing.
  static int get(const eng::PreferenceStore& store, std::string_view name);
  // Stores the value clamped to its range.
  static void set(eng::PreferenceStore& store, std::string_view name, int value);

  // The volume as a gain of 0..1.
  static float gain(const eng::PreferenceStore& store, std::string_view volumeKey);
  // How much faster than the tuning the steering keys turn the wheel: 0.5 at 0, 1 at 50, 2 at 100.
  static float steeringSpeed(const eng::PreferenceStore& store);
};

}  // namespace game
