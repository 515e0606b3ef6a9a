#pragma once
// EngineRevs: what the taxi's engine would be doing, for its sound: the gear, the revs and the load, from
// the car's speed and the throttle. Five gears, shifting up near the top of the revs and down when they
// fall low; a shift cuts the load for a moment and the revs fall to the new gear's. At a crawl the clutch
// slips and the throttle revs the engine freely.
//
// layers() turns that into the gains and playback rates of the six engine loops (low, mid and high revs,
// each on and off load): the two loops whose revs lie either side of the engine's are crossfaded by
// revs (equal power), and each pair by load; each plays at engine revs / its own revs.
#include <array>

namespace client {

class EngineRevs {
 public:
  static constexpr int kGears = 5;
  static constexpr float kIdleRpm = 850.0f;
  static constexpr float kShiftUpRpm = 5600.0f;
  static constexpr float kShiftDownRpm = 2200.0f;
  static constexpr float kShiftSeconds = 0.25f;
  // Revs per km/h in each gear: up shifts near 30, 55, 80 and 105 km/h, a city car's.
  static constexpr std::array<float, kGears> kRpmPerKmh = {186.0f, 102.0f, 70.0f, 53.0f, 42.0f};
  // The revs each loop was recorded at: low, mid, high.
  static constexpr std::array<float, 3> kLayerRpm = {1000.0f, 2800.0f, 5000.0f};

  struct Layer {
    float gain = 0.0f;
    float rate = 1.0f;
  };
  // On-load loops at even indices (low, mid, high), their off-load partners after each.
  using Layers = std::array<Layer, 6>;

  // Moves the engine on by `dt` seconds; speed in km/h, throttle 0..1.
  void update(float speedKmh, float throttle, float dt);

  int gear() const { return gear_; }  // 1..kGears
  float rpm() const { return rpm_; }
  float load() const { return load_; }
  bool shifting() const { return shiftLeft_ > 0.0f; }
  Layers layers() const;

 private:
  int gear_ = 1;
  float rpm_ = kIdleRpm;
  float load_ = 0.0f;
  float shiftLeft_ = 0.0f;
};

}  // namespace client
