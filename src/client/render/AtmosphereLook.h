#pragma once
// AtmosphereLook: what the weather and the hour do to a frame: where the sun stands and how bright it
// is, the sky's and the ambient light's colours, the fog's reach, the clouds, whether the sun casts a
// shadow map, how strongly lamps and windows glow, whether the taxi's headlights are on, the rain and
// the wet roads. Plain maths, no GL: the renderer hands the result to its passes.
#include <glm/glm.hpp>

#include "level/Atmosphere.h"

namespace client {

struct AtmosphereLook {
  glm::vec3 sunDir{0, 1, 0};
  glm::vec3 sunColor{1.0f};                             // linear
  glm::vec3 zenith{0.3f}, horizon{0.6f}, ground{0.4f};  // linear
  glm::vec3 skyAmbient{0.3f}, groundAmbient{0.2f};      // linear
  // The fog's start and end as shares of the camera's far plane; a closer end also shortens the view.
  float fogStart = 0.3f, fogEnd = 1.0f;
  float cloudCover = 0.55f;        // 0: a clear sky, 1: one grey sheet
  glm::vec3 cloudShade{1.0f};      // the clouds' light, 1 in the midday sun
  bool sunDisc = true;             // the sun (or the moon) is seen in the sky
  bool shadowMap = true;           // the sun is strong enough to cast sharp shadows
  float emissive = 1.0f;           // how bright glowing surfaces are against their own colour
  float windowsLit = 0.14f;        // share of windows with their lights on
  bool headlights = false;         // the taxi lights the road ahead
  glm::vec3 headlightColor{0.0f};  // linear, at the lamp
  float rain = 0.0f;               // density of the falling streaks and the drops on the screen, 0..1
  float wet = 0.0f;                // how much the ground mirrors the sky, 0..1

  // `skyBase` is the sky material's colour (sRGB), `turnRadians` its "_Rotation".
  static AtmosphereLook of(const game::Atmosphere& a, glm::vec3 skyBase, float turnRadians);
};

}  // namespace client
