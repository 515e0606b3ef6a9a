#pragma once
// Quality: what each graphics setting draws. The player's choice is the preference "graphicsQuality"
// (0 low, 1 medium, 2 high; 1 when unset); `--quality N` overrides it for one run.
namespace client {

struct Quality {
  int level = 1;
  int shadowMapSize = 1024;  // 0: round blob shadows under cars and people instead
  bool shadowTaps = false;   // five filtered looks instead of one
  float shadowDistance = 50.0f;
  // Static chunks further than this from the camera cast with their far detail (0: always near).
  float shadowDetailDistance = 30.0f;
  int shadowEvery = 3;  // the shadow map is redrawn every this many frames
  int msaaSamples = 0;  // 0: FXAA where `fxaa` is set
  // Off by default: on a software renderer FXAA's pass over the screen cost more than the whole
  // lit scene (25 ms of processor time a frame at 1280 x 720).
  bool fxaa = false;
  bool clouds = true;
  float detailScale = 0.7f;  // scales every level-of-detail distance
  bool dynamicResolution = true;

  static Quality of(int level);
};

inline Quality Quality::of(int level) {
  Quality q;
  q.level = level < 0 ? 0 : (level > 2 ? 2 : level);
  switch (q.level) {
    case 0:
      q.shadowMapSize = 0;
      q.fxaa = false;
      q.clouds = false;
      q.detailScale = 0.5f;
      break;
    case 2:
      q.shadowMapSize = 2048;
      q.shadowTaps = true;
      q.shadowDistance = 110.0f;
      q.shadowDetailDistance = 0.0f;
      q.shadowEvery = 1;
      q.msaaSamples = 4;
      q.fxaa = false;
      q.detailScale = 1.5f;
      break;
    default:
      break;
  }
  return q;
}

}  // namespace client
