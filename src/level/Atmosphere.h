#pragma once
// Atmosphere: the weather and the hour a level is played in, as the level scene sets them. The renderer
// reads it for the light, the sky and the rain; the sound for rain on the roof; the physics for the
// road's grip. A scene that sets none is a clear noon.
namespace game {

enum class Weather { Clear, Overcast, Rain, Fog };
enum class TimeOfDay { Morning, Noon, Dusk, Night };

struct Atmosphere {
  // Tyre grip on a wet road, as a share of the dry grip.
  static constexpr float kWetGrip = 0.8f;

  Weather weather = Weather::Clear;
  TimeOfDay time = TimeOfDay::Noon;

  bool raining() const { return weather == Weather::Rain; }
  // Street lamps, windows and cars' lamps are lit, and the taxi drives with its headlights on.
  bool lightsOn() const { return time == TimeOfDay::Dusk || time == TimeOfDay::Night; }
  float grip() const { return raining() ? kWetGrip : 1.0f; }

  bool operator==(const Atmosphere&) const = default;
};

}  // namespace game
