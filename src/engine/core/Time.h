#pragma once
// Time of the current world. time() and deltaTime() are scaled game time; the unscaled pair is real time
// (fixed 1/60 s per frame when headless). The time scale is global and survives scene loads.
namespace eng {

class Time {
 public:
  static double time();
  static float deltaTime();
  static double unscaledTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void setTimeScale(float scale);
  static unsigned long long frameCount();
};

}  // namespace eng
